# Run by CTest when it reads the test list: asks a Windows test program (under Wine) for its
# test suites and adds CTest tests that run them a few suites at a time: starting a program
# under Wine costs seconds, far more than most suites take, while one test per program would
# leave too few tests to spread over the cores.
# Set by the including file: program, listing_file, emulator, runner (what runs a suite: the
# emulator, or a throwaway copy of the prefix), prefix, gui, lock, environment, suites_per_start.
# Suites with an environment of their own (@SUITE@) or in a throwaway prefix each start alone.
# The listing is usually asked already, with every other program's (WineSuitePrefetch.cmake);
# a listing file older than the program, or none, is not trusted and the program is asked here.
if(EXISTS "${listing_file}" AND "${listing_file}" IS_NEWER_THAN "${program}")
  file(READ "${listing_file}" listing)
  set(result 0)
else()
  execute_process(COMMAND ${emulator} ${program} --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 180)
endif()
if(NOT result EQUAL 0)
  add_test("${prefix}:listing_failed" ${CMAKE_COMMAND} -E false)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_0-9/]+)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(environment MATCHES "@SUITE@" OR NOT runner STREQUAL emulator)
  set(suites_per_start 1)
endif()

set(locks)
if(gui)
  list(APPEND locks virtual_display)
endif()
if(lock)
  list(APPEND locks ${lock})
endif()
list(LENGTH suites suite_count)
set(first 0)
while(first LESS suite_count)
  list(SUBLIST suites ${first} ${suites_per_start} batch)
  math(EXPR first "${first} + ${suites_per_start}")
  list(LENGTH batch batch_count)
  # Named by its suites, so that "ctest -R program:Suite" still finds the test that runs it.
  list(JOIN batch "," name)
  list(JOIN batch ".*:" filter)
  set(test "${prefix}:${name}")
  add_test("${test}" ${runner} ${program} "--gtest_filter=${filter}.*")
  math(EXPR timeout "600 * ${batch_count}")
  set_tests_properties("${test}" PROPERTIES TIMEOUT ${timeout}
                       FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  if(environment)
    string(REPLACE "@SUITE@" "${batch}" suite_environment "${environment}")
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${suite_environment}")
  endif()
  if(gui)
    # The suites on the one display run one after another and are the longest chain of the
    # test run: they start first, and the others fill the remaining jobs beside them.
    set_tests_properties("${test}" PROPERTIES COST 1000)
  endif()
  if(locks)
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endwhile()
