# Precompiled headers of the Windows build.
#
# Parsing windows.h, the framework and GoogleTest is most of the time of compiling a source of
# the Windows build, so each is parsed once per build: a few small targets make a precompiled
# header each, and every target of the Windows folders reuses the one that fits what it links.
#   - programs and libraries on the framework: windows.h, the framework and the standard library
#   - their tests (test code linking GoogleTest): the same and GoogleTest, made with the test
#     code's lighter options (test_code in ProjectTargets.cmake), as a header is only used by
#     sources compiled like it; other code linking GoogleTest (a benchmark on the test support)
#     takes the header without it
#   - other Windows code: windows.h and the standard library, and GoogleTest for its tests
#   - the portable cores: the standard library only, and GoogleTest for their tests; no
#     windows.h, so that they compile as they do natively
# The framework makes its own, since its build exports what the others import. A precompiled header that does
# not fit a source (other compile options) is passed over by the compiler, which then reads the
# headers themselves; -Winvalid-pch says so in the build's output.

set(PCH_STANDARD_HEADERS <algorithm> <array> <atomic> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <map> <memory> <mutex> <optional> <span> <string> <utility> <vector>)

# windows_pch_donor(<name> <links> <headers>...)
# A target that only makes the precompiled header of <headers> for others to reuse.
function(windows_pch_donor name links)
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "// Only here to make the precompiled header.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${links})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# The targets whose usage requirements <target> takes: what it links, and what those pass on.
function(pch_used_targets target result)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  while(pending)
    list(POP_FRONT pending item)
    if(NOT TARGET "${item}")
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(passed ${item} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND pending ${passed})
    endif()
  endwhile()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

# windows_precompiled_headers(PORTABLE <folders>... WINDOWS <folders>...)
function(windows_precompiled_headers)
  cmake_parse_arguments(P "" "" "PORTABLE;WINDOWS" ${ARGN})
  windows_pch_donor(pch_windows "" <windows.h> ${PCH_STANDARD_HEADERS})
  windows_pch_donor(pch_framework Framework <windows.h> <framework/framework.h> ${PCH_STANDARD_HEADERS})
  windows_pch_donor(pch_framework_tests "Framework;GTest::gtest" <windows.h> <framework/framework.h>
                    <gtest/gtest.h> ${PCH_STANDARD_HEADERS})
  windows_pch_donor(pch_portable "" ${PCH_STANDARD_HEADERS})
  windows_pch_donor(pch_portable_tests GTest::gtest <gtest/gtest.h> ${PCH_STANDARD_HEADERS})
  windows_pch_donor(pch_windows_tests GTest::gtest <windows.h> <gtest/gtest.h> ${PCH_STANDARD_HEADERS})
  test_code(pch_windows_tests)
  test_code(pch_framework_tests)
  test_code(pch_portable_tests)
  target_precompile_headers(Framework PRIVATE <windows.h> <framework/framework.h> ${PCH_STANDARD_HEADERS})

  foreach(kind PORTABLE WINDOWS)
    foreach(folder IN LISTS P_${kind})
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
        continue()
      endif()
      folder_targets(${PROJECT_SOURCE_DIR}/${folder} targets)
      foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL "Framework")
          continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        if(NOT sources)
          continue()
        endif()
        pch_used_targets(${target} used)
        get_target_property(test_code ${target} PROJECT_TEST_CODE)
        if(test_code AND NOT "gtest" IN_LIST used)
          # Test code on other options than any header's: it parses its headers itself.
          continue()
        endif()
        if(kind STREQUAL "PORTABLE")
          if(test_code)
            set(donor pch_portable_tests)
          else()
            set(donor pch_portable)
          endif()
        elseif("Framework" IN_LIST used)
          if(test_code)
            set(donor pch_framework_tests)
          else()
            set(donor pch_framework)
          endif()
        elseif(test_code)
          set(donor pch_windows_tests)
        else()
          set(donor pch_windows)
        endif()
        if(donor)
          target_precompile_headers(${target} REUSE_FROM ${donor})
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
