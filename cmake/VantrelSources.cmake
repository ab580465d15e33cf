# Adds every sub-folder of DIR that has a CMakeLists.txt, so a new feature folder only needs its own
# list file.
function(vantrel_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

function(vantrel_add_subfolder_if_present dir)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory("${dir}")
  endif()
endfunction()

# One test executable per layer: every *_test.cpp under DIR, discovered by CTest before each run.
# Usage: vantrel_add_test_suite(name dir [LAUNCHER program] [ENVIRONMENT VAR=value] libraries...);
# a launcher runs the tests (and their discovery) through a wrapper program, and the variable is
# set for each of the suite's tests.
function(vantrel_add_test_suite name dir)
  cmake_parse_arguments(PARSE_ARGV 2 suite "" "LAUNCHER;ENVIRONMENT" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${suite_UNPARSED_ARGUMENTS} GTest::gmock GTest::gtest_main)
  # Tests that read files of the source tree find it here (__FILE__ may be relative under ccache).
  target_compile_definitions(${name} PRIVATE VANTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(suite_LAUNCHER)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${suite_LAUNCHER}")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (wine) each start is expensive: one test runs the whole program.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${name} TIMEOUT 600)
    return()
  endif()
  # A test that hangs fails on its own instead of holding up the whole run; the slowest (the web
  # view's) take well under a minute.
  set(properties LABELS ${name} TIMEOUT 300)
  if(suite_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${suite_ENVIRONMENT}")
  endif()
  # Listing the tests starts the instrumented program (and an X server for some suites): on a busy
  # machine that takes longer than CTest's default five seconds.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
