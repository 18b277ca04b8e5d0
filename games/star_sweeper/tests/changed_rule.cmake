# changed_rule.cmake — Star Sweeper's rules with one changed on purpose, for
# the replay's test: Hard gets a fourth ship. A replay of a recorded play
# must notice the difference at the update the rule first acts in.
#   cmake -DIN=world.cpp -DOUT=world_changed_rule.cpp -P changed_rule.cmake
file(READ ${IN} rules)
string(REPLACE "{\"Hard\", 1.35f, 3," "{\"Hard\", 1.35f, 4," changed "${rules}")
if(changed STREQUAL rules)
  message(FATAL_ERROR "changed_rule.cmake: Hard's row of the difficulty table is not where it was")
endif()
file(WRITE ${OUT} "${changed}")
