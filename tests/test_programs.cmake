# Test programs declared once for both systems. On Linux a program runs as it is; in
# the Windows build it runs under Wine (CMake's cross-compiling emulator) as
# windows.<name>. A suite declares first what runs on both, then calls
# emberfog_rest_not_on_windows with the reason the rest does not.
#
#   emberfog_test_program(<name> SOURCES ... [LIBRARIES ...] [DEFINITIONS ...]
#     [DEPENDS <targets>] [LABELS ...] [PROPERTIES <test properties>]
#     [DISCOVER [PREFIX <prefix>] [DISCOVERY <gtest_discover_tests options>]])
#
# DISCOVER lists each GoogleTest case as a test of its own on Linux; under Wine the
# program is one test, as listing its cases would start it under Wine at build time.
include(GoogleTest)

function(emberfog_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DISCOVER" "PREFIX"
    "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS;LABELS;PROPERTIES;DISCOVERY")
  add_executable(${name} ${arg_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  if(WIN32)
    add_test(NAME windows.${name} COMMAND ${name})
    set_tests_properties(windows.${name} PROPERTIES LABELS "unit;windows" TIMEOUT 300)
  elseif(arg_DISCOVER)
    gtest_discover_tests(${name} TEST_PREFIX "${arg_PREFIX}" ${arg_DISCOVERY}
      PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}" ${arg_PROPERTIES})
  endif()
endfunction()

# Ends the suite's file here in the Windows build: what follows needs POSIX (a
# terminal, a display or sound server, fork, the host's own tools), for the reason
# given.
macro(emberfog_rest_not_on_windows why)
  if(WIN32)
    return()
  endif()
endmacro()
