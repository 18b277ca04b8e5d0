# What every test runs with, so that plain `ctest` in the test build runs what
# `./tavik test` runs: a virtual display of its own (the fixture `display`,
# started once per ctest run and stopped after the last test that needs it),
# OpenAL Soft's null output (a build machine has no sound device) and the
# sanitizers' settings. tests/unit/register.cmake reads the same three
# variables for the unit tests, which ctest registers itself.

set(TAVIK_TEST_ENVIRONMENT
  ALSOFT_DRIVERS=null
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
set(TAVIK_TEST_DISPLAY_STATE ${CMAKE_BINARY_DIR}/Testing/display)
# Each test's command runs through this: it sets DISPLAY to the run's display.
set(TAVIK_TEST_LAUNCHER bash ${CMAKE_SOURCE_DIR}/tools/harness/virtual_display.sh run ${TAVIK_TEST_DISPLAY_STATE})

add_test(NAME display.start
         COMMAND bash ${CMAKE_SOURCE_DIR}/tools/harness/virtual_display.sh start ${TAVIK_TEST_DISPLAY_STATE})
add_test(NAME display.stop
         COMMAND bash ${CMAKE_SOURCE_DIR}/tools/harness/virtual_display.sh stop ${TAVIK_TEST_DISPLAY_STATE})
set_tests_properties(display.start PROPERTIES FIXTURES_SETUP display TIMEOUT 300)
set_tests_properties(display.stop PROPERTIES FIXTURES_CLEANUP display TIMEOUT 60)

# tavik_add_test(NAME name COMMAND command args...): add_test with the
# environment and display above. A command that names a target runs its program.
function(tavik_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" NAME COMMAND)
  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${TAVIK_TEST_LAUNCHER} ${program} ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${TAVIK_TEST_ENVIRONMENT}"
                       FIXTURES_REQUIRED display)
endfunction()
