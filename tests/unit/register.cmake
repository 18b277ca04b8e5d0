# register.cmake — read by ctest when it starts (CMakeLists.txt names it),
# with UNIT_TESTS (the program), UNIT_SHARDS, and TEST_LAUNCHER and
# TEST_ENVIRONMENT (the display and environment of every test, see
# cmake/TavikTests.cmake) set.
#
# By default the suite runs as UNIT_SHARDS entries, unit.shardNofM, each one
# process running one shard of the tests (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX)
# in shuffled order. All shards take the same seed, chosen here once per ctest
# run, so a shard that ctest repeats runs in the same order again. Replay a run
# with TAVIK_TEST_SEED=<seed> (printed by each shard: "Randomizing tests'
# orders with a seed of ...").
#
# With `ctest -C each`, every test is an entry of its own, unit.<Suite>.<Test>,
# run in a process of its own: `ctest -C each -R 'Renderer\.Wire'`.

if(CTEST_CONFIGURATION_TYPE STREQUAL "each")
  execute_process(COMMAND "${UNIT_TESTS}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    # An entry that fails with the reason, rather than no unit tests at all.
    add_test(unit.list ${TEST_LAUNCHER} "${UNIT_TESTS}" --gtest_list_tests)
    set_tests_properties(unit.list PROPERTIES ENVIRONMENT "${TEST_ENVIRONMENT}" FIXTURES_REQUIRED display)
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)")
      set(name "${suite}.${CMAKE_MATCH_1}")
      add_test(unit.${name} ${TEST_LAUNCHER} "${UNIT_TESTS}" --gtest_filter=${name})
      set_tests_properties(unit.${name} PROPERTIES TIMEOUT 120 ENVIRONMENT "${TEST_ENVIRONMENT}"
        FIXTURES_REQUIRED display)
    endif()
  endforeach()
  return()
endif()

if(DEFINED ENV{TAVIK_TEST_SEED})
  set(seed "$ENV{TAVIK_TEST_SEED}")
else()
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  set(seed "1${digits}")  # 10000..19999: never 0, which would mean the time
endif()
math(EXPR last "${UNIT_SHARDS} - 1")
foreach(index RANGE ${last})
  math(EXPR number "${index} + 1")
  set(name unit.shard${number}of${UNIT_SHARDS})
  add_test(${name} ${TEST_LAUNCHER} "${UNIT_TESTS}" --gtest_shuffle --gtest_random_seed=${seed})
  # Every wait inside a test ends on a signal or its own limit; this only
  # stops a shard that hangs outside them.
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED display
    ENVIRONMENT "${TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${UNIT_SHARDS};GTEST_SHARD_INDEX=${index}")
endforeach()
