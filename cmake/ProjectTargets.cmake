# Common settings and the functions every folder uses to declare its targets and tests.
include(GoogleTest)

if(WIN32)
  # Every DLL and EXE of the Windows build lands in one folder, with the shared MinGW runtime.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  # A precompiled header the compiler cannot use is said in the output (see PrecompiledHeaders.cmake).
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  # No "lib" prefix on DLLs: the deliverables have their own names.
  set(CMAKE_SHARED_LIBRARY_PREFIX "")
  set(CMAKE_IMPORT_LIBRARY_PREFIX "")
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${runtime_path}")
      message(FATAL_ERROR "MinGW runtime ${runtime} not found")
    endif()
    file(COPY ${runtime_path} DESTINATION ${CMAKE_BINARY_DIR}/bin)
  endforeach()
else()
  # Native builds carry only the portable cores; SANITIZE picks the checking runtime.
  set(SANITIZE "address,undefined" CACHE STRING "sanitizers of the native build")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -fno-omit-frame-pointer)
  if(SANITIZE)
    add_compile_options(-fsanitize=${SANITIZE} -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${SANITIZE})
  endif()
  # The fuzz build (clang): everything the fuzz targets link carries libFuzzer's coverage.
  option(FUZZ "build the fuzz targets and their tests only" OFF)
  if(FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link -O1)
  endif()
endif()

# test_code(<target>)
# Test programs (and the test support that only they link) build lighter than the shipped
# binaries in the Windows build: at -O2 -g nearly all the time of compiling a test unit goes to
# optimising it, and the tests check behaviour, not speed (the benchmarks measure that, at
# -O2). -Og -g1 keeps a debuggable program at about a third of the compile time; NDEBUG stays as
# it is. The native builds are unoptimised already. The precompiled headers of test code are
# made with the same options (PrecompiledHeaders.cmake), so that the compiler can use them.
if(WIN32)
  set(TEST_CODE_COMPILE_OPTIONS $<$<COMPILE_LANGUAGE:C,CXX>:-Og> $<$<COMPILE_LANGUAGE:C,CXX>:-g1>)
else()
  set(TEST_CODE_COMPILE_OPTIONS "")
endif()
function(test_code target)
  target_compile_options(${target} PRIVATE ${TEST_CODE_COMPILE_OPTIONS})
  set_property(TARGET ${target} PROPERTY PROJECT_TEST_CODE ON)
endfunction()

# unity_sources(<name> <result> <sources>...)
# A test program's sources share the heaviest headers (GoogleTest, windows.h, the framework), and
# parsing them once per file is most of the time of compiling the program. So its C++ sources
# are compiled together, a few at a time, in generated units; a unit names its sources by their
# path from the checkout root so that the compiler cache finds it from any clone. Sources with
# their own compile settings are compiled apart. <result> receives the sources to build.
set(UNITY_SOURCES_PER_UNIT 16)
function(unity_sources name result)
  unity_units(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR} units ${ARGN})
  set(${result} ${units} PARENT_SCOPE)
endfunction()

# unity_units(<name> <source dir> <binary dir> <result> <sources>...)
# The units of unity_sources for sources named relative to <source dir>, written to <binary dir>.
# Besides sources with compile settings of their own, a source whose SKIP_UNITY_BUILD_INCLUSION
# is set stays apart (one whose file-local names would meet another file's in a unit).
function(unity_units name source_dir binary_dir result)
  set(kept "")
  set(units "")
  set(unit_text "")
  set(in_unit 0)
  set(unit_index 0)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "^\\$<")
      list(APPEND kept ${source})
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(options ${path} DIRECTORY ${source_dir} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} DIRECTORY ${source_dir} COMPILE_DEFINITIONS)
    get_source_file_property(apart ${path} DIRECTORY ${source_dir} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT path MATCHES "\\.(cpp|cc)$" OR options OR definitions OR apart)
      list(APPEND kept ${source})
      continue()
    endif()
    file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${path})
    string(APPEND unit_text "#include \"${from_root}\"\n")
    math(EXPR in_unit "${in_unit} + 1")
    if(in_unit EQUAL UNITY_SOURCES_PER_UNIT)
      set(unit ${binary_dir}/${name}_unity_${unit_index}.cpp)
      file(GENERATE OUTPUT ${unit} CONTENT "${unit_text}")
      list(APPEND units ${unit})
      math(EXPR unit_index "${unit_index} + 1")
      set(unit_text "")
      set(in_unit 0)
    endif()
  endforeach()
  if(in_unit GREATER 0)
    set(unit ${binary_dir}/${name}_unity_${unit_index}.cpp)
    file(GENERATE OUTPUT ${unit} CONTENT "${unit_text}")
    list(APPEND units ${unit})
  endif()
  set(${result} ${units} ${kept} PARENT_SCOPE)
endfunction()

# unity_build_targets(<folders>...)
# The programs, DLLs, object and static libraries of <folders> are compiled in units too (the
# test programs are already, by project_test): loading the precompiled header, which each
# source begins with, and the code every file makes again from the headers' inline functions
# cost more than most sources themselves. A program then links a static library's whole unit
# when it uses one of its objects, so a static library names all it needs in its own links.
# Sources are taken as each folder declared them, so this runs once the folders have been added.
function(unity_build_targets)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      continue()
    endif()
    folder_targets(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(in_units ${target} PROJECT_UNITY_SOURCES)
      if(in_units OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      set(cpp_sources ${sources})
      list(FILTER cpp_sources INCLUDE REGEX "\\.(cpp|cc)$")
      list(LENGTH cpp_sources cpp_count)
      if(cpp_count LESS 2)
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      get_target_property(binary_dir ${target} BINARY_DIR)
      unity_units(${target} ${source_dir} ${binary_dir} units ${sources})
      set_property(TARGET ${target} PROPERTY SOURCES ${units})
      target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    endforeach()
  endforeach()
endfunction()

# folder_targets(<dir> <result>)
# The targets of <dir> and the folders below it.
function(folder_targets dir result)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    folder_targets(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# folders_targets(<result> <folders>...)
# The targets of each of <folders> (paths from the checkout root) that has a CMakeLists.txt.
function(folders_targets result)
  set(all "")
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      folder_targets(${PROJECT_SOURCE_DIR}/${folder} targets)
      list(APPEND all ${targets})
    endif()
  endforeach()
  set(${result} ${all} PARENT_SCOPE)
endfunction()

# programs_target(<name> <folders>...)
# What a run of the program needs, without the test programs: <name> builds each program, DLL
# and custom target of <folders> that "all" builds and that is no test code, with none of its
# sources in a tests/, bench/ or benchmarks/ folder (the libraries they link come with them).
# It reads the sources as the folders declared them, before unity_build_targets.
function(programs_target name)
  set(programs "")
  folders_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    get_target_property(test ${target} PROJECT_TEST_CODE)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(paths "${dir}/")
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      string(APPEND paths ";${source}")
    endforeach()
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|UTILITY)$" AND NOT excluded AND NOT test
       AND NOT paths MATCHES "/(tests|bench|benchmarks)/")
      list(APPEND programs ${target})
    endif()
  endforeach()
  add_custom_target(${name})
  add_dependencies(${name} ${programs})
endfunction()

# threaded_tests_only(<folders>...)
# The native-tsan preset runs the threaded test programs only, so its build makes just them and
# what they link: every other target of <folders> (libraries no threaded test links, the other
# test programs, the benchmarks, which the native preset builds) leaves "all".
function(threaded_tests_only)
  folders_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    get_target_property(threaded ${target} PROJECT_THREADED_TEST)
    get_target_property(type ${target} TYPE)
    if(NOT threaded AND NOT type STREQUAL "INTERFACE_LIBRARY")
      set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

# wine_suite_prefetch()
# Called once, after every test program is declared: CTest asks all Windows test programs for
# their suites at once before it reads each one's (see WineSuitePrefetch.cmake).
function(wine_suite_prefetch)
  get_property(pairs GLOBAL PROPERTY WINE_TEST_LISTINGS)
  set(prefetch_file "${CMAKE_BINARY_DIR}/wine_suite_prefetch.cmake")
  file(GENERATE OUTPUT ${prefetch_file} CONTENT
"set(emulator [[${CMAKE_CROSSCOMPILING_EMULATOR}]])
set(script [[${PROJECT_SOURCE_DIR}/scripts/wine-list-suites.sh]])
set(pairs [[${pairs}]])
include([[${PROJECT_SOURCE_DIR}/cmake/WineSuitePrefetch.cmake]])
")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${prefetch_file})
endfunction()

# project_test(<name> SOURCES ... [LIBS ...] [GUI] [THREADED] [PREFIX_COPY] [LOCK <resource>...] [ENVIRONMENT <var=value>...])
# A GoogleTest program. Natively each test case is its own CTest test. Under Wine a CTest test
# runs one of its test suites, or, for a program in WINE_SUITES_TOGETHER, up to
# WINE_SUITES_PER_START of them in one start of the program (see WineSuiteDiscovery.cmake; the
# names come from GoogleTest).
# GUI tests share the one virtual display and do not run at the same time as each other; tests
# with the same LOCK (a shared resource such as the plugged simulated cameras) neither.
# ENVIRONMENT is set for each Windows suite, with @SUITE@ replaced by the suite's name (each such
# suite then starts alone). PREFIX_COPY runs each Windows suite in a throwaway copy of the Wine prefix with a wineserver of
# its own (scripts/wine-run-prefix-copy.sh), for tests that change what the whole machine sees.
# THREADED programs are also built and run in the native-tsan preset, which runs nothing else.
# The fuzz preset runs only the fuzz tests.
set(WINE_SUITES_PER_START 8)
# The Windows test programs whose suites run together, a few to a start: a suite may leave
# process-wide state behind (windows, COM, a plugged camera's host) that the next one would
# meet, so a program joins this list once its suites have passed run together; the others
# start once per suite.
set(WINE_SUITES_TOGETHER
  devicehost_codec_tests drawing_tests dshowbase_tests envcheck_tests framework_tests
  geometry_tests graphlet_tests graphletcore_tests installer_tests kernel_tests
  kernel_threaded_tests mainframe_tests measurix_host_tests measurix_library_tests monitor_tests
  sim_zentra3_tests sim_zentra5_streaming_tests sim_zentra5_tests standins_tests
  tools_manager_dispatch_tests tools_manager_tests usbcamera_jpeg_tests usbcamera_picture_tests
  usbcamera_stream_tests usbcamera_stream_threaded_tests usbcamera_transfer_threaded_tests
  utils_tests videointerface_tests zentra3_chip_tests zentra3_chip_threaded_tests
  zentra3_colour_tests zentra3_frames_tests zentra3_road_tests zentra3_sensor_tests
  zentra5_buttons_tests zentra5_camera_tests zentra5_control_tests zentra5_picture_tests
  zentra5_stream_tests)
function(project_test name)
  cmake_parse_arguments(T "GUI;THREADED;PREFIX_COPY" "" "SOURCES;LIBS;LOCK;ENVIRONMENT" ${ARGN})
  unity_sources(${name} T_SOURCES ${T_SOURCES})
  if((SANITIZE STREQUAL "thread" AND NOT T_THREADED) OR FUZZ)
    # Declared (so that the folder's own settings on it still apply) but neither built nor run.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    set_property(TARGET ${name} PROPERTY PROJECT_UNITY_SOURCES ON)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  set_property(TARGET ${name} PROPERTY PROJECT_UNITY_SOURCES ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  test_code(${name})
  set_property(TARGET ${name} PROPERTY PROJECT_THREADED_TEST ${T_THREADED})
  if(WIN32)
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
    set(listing_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt")
    set(runner ${CMAKE_CROSSCOMPILING_EMULATOR})
    set(suites_per_start 1)
    if(name IN_LIST WINE_SUITES_TOGETHER)
      set(suites_per_start ${WINE_SUITES_PER_START})
    endif()
    if(T_PREFIX_COPY)
      set(runner ${PROJECT_SOURCE_DIR}/scripts/wine-run-prefix-copy.sh)
    endif()
    set_property(GLOBAL APPEND PROPERTY WINE_TEST_LISTINGS "$<TARGET_FILE:${name}>" "${listing_file}")
    file(GENERATE OUTPUT ${suites_file} CONTENT
"set(program [[$<TARGET_FILE:${name}>]])
set(listing_file [[${listing_file}]])
set(emulator [[${CMAKE_CROSSCOMPILING_EMULATOR}]])
set(runner [[${runner}]])
set(prefix [[${name}]])
set(gui [[${T_GUI}]])
set(lock [[${T_LOCK}]])
set(environment [[${T_ENVIRONMENT}]])
set(suites_per_start [[${suites_per_start}]])
include([[${PROJECT_SOURCE_DIR}/cmake/WineSuiteDiscovery.cmake]])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
  else()
    # Listing a program's tests starts it once; on a busy machine that can take longer than the default 5 s.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
