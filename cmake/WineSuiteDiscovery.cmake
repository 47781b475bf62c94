# Run by CTest when it reads the test list: asks a Windows test program (under Wine) for its
# test suites and adds one CTest test per suite, so Wine starts once per suite, not per test.
# Set by the including file: program, listing_file, emulator, runner (what runs a suite: the
# emulator, or a throwaway copy of the prefix), prefix, gui, lock, environment.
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
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_0-9/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${prefix}:${suite}" ${runner} ${program} "--gtest_filter=${suite}.*")
    set_tests_properties("${prefix}:${suite}" PROPERTIES TIMEOUT 600
                         FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
    if(environment)
      string(REPLACE "@SUITE@" "${suite}" suite_environment "${environment}")
      set_tests_properties("${prefix}:${suite}" PROPERTIES ENVIRONMENT "${suite_environment}")
    endif()
    set(locks)
    if(gui)
      list(APPEND locks virtual_display)
      # The suites on the one display run one after another and are the longest chain of the
      # test run: they start first, and the others fill the remaining jobs beside them.
      set_tests_properties("${prefix}:${suite}" PROPERTIES COST 1000)
    endif()
    if(lock)
      list(APPEND locks ${lock})
    endif()
    if(locks)
      set_tests_properties("${prefix}:${suite}" PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
  endif()
endforeach()
