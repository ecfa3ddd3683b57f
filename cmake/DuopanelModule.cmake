# Helpers that turn a folder of sources into a library or a test program.
#
# Every module globs its own folder, so adding a source file needs no edit of a
# shared CMakeLists.txt. A folder without sources yet produces no target, and
# the modules that would link it simply skip it.

# duopanel_library(<name> <folder> [SHARED] [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
function(duopanel_library name folder)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  _duopanel_existing(deps ${ARG_DEPS})
  _duopanel_existing(private_deps ${ARG_PRIVATE_DEPS})
  target_link_libraries(${name} PUBLIC ${deps} PRIVATE ${private_deps})
endfunction()

# duopanel_test(<name> <folder> [DEPS <targets>...])
# Builds one GoogleTest program from the folder and registers its tests with
# ctest. DUOPANEL_FIXTURES names the folder of shared test fixtures, and each
# test finds a scratch folder of the build tree in $DUOPANEL_TEST_TMP.
function(duopanel_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Every program also ends the processes its tests leave running and removes
  # its scratch folder when all its tests passed.
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/common/test_program_environment.cpp)
  _duopanel_existing(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    DUOPANEL_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  # Each case carries its program's name as a label, so that a run can pick
  # whole programs (`ctest -L presenter_tests`).
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "DUOPANEL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" LABELS ${name}
               TIMEOUT 120)
endfunction()

# Keeps the names in ARGN that are existing targets (or are not ours at all).
function(_duopanel_existing out)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep} OR NOT dep MATCHES "^(win32|vcl|ddraw|raster|d3d|d3drm|host|duopanel)")
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
