# qel_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program whose every test case is registered with CTest on its own,
# so each case runs in a fresh process with a temporary folder of its own
# (see tests/support/test_main.cpp). LABELS mark its cases for `ctest -L`
# and gather the programs in a target `tests_<label>` that builds only them
# (CI's ThreadSanitizer run builds and runs the engine's concurrency tests so).
include(GoogleTest)

# Every test program's own sources are compiled alike, so that they share one
# precompiled header (the test framework, Boost.Filesystem and the standard
# headers most tests include): parsing those took half of each test's compile.
# The flags wxWidgets programs need (-pthread, large files) are given to every
# test program, so the gui tests can share it too. Without a sanitizer the
# tests' own code is not optimised (the libraries they test keep the build
# type's flags): optimising it doubled its compile time and no test measures
# speed. The sanitizer builds keep their own level (cmake/Sanitizers.cmake).
set(_qel_test_pch_source ${CMAKE_BINARY_DIR}/qel_test_pch.cpp)
file(CONFIGURE OUTPUT ${_qel_test_pch_source} CONTENT "// Builds the tests' precompiled header.\n")
add_library(qel_test_pch OBJECT ${_qel_test_pch_source})
target_link_libraries(qel_test_pch PRIVATE GTest::gtest GTest::gmock Boost::filesystem)
# Compiled as the test programs are, which are executables.
set_target_properties(qel_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(qel_test_pch PRIVATE -fPIE)
function(_qel_test_flags target)
  target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64)
  target_compile_options(${target} PRIVATE -pthread)
  if(QEL_SANITIZE STREQUAL "")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
_qel_test_flags(qel_test_pch)
target_precompile_headers(qel_test_pch PRIVATE
  <gtest/gtest.h> <gmock/gmock.h>
  <boost/filesystem/operations.hpp> <boost/filesystem/path.hpp> <boost/filesystem/fstream.hpp>
  <algorithm> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex>
  <optional> <set> <sstream> <string> <thread> <vector>)

function(qel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qel_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  _qel_test_flags(${T_NAME})
  target_precompile_headers(${T_NAME} REUSE_FROM qel_test_pch)
  set(props TIMEOUT 300)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  foreach(label IN LISTS T_LABELS)
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    add_dependencies(tests_${label} ${T_NAME})
  endforeach()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# qel_add_gui_test(NAME name SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest
# program whose cases open real windows. Each case is a CTest entry labelled
# "gui" (and LABELS), run on a virtual display of its own
# (tests/ui/with_display.sh), so they run side by side. The program gets
# QEL_SCREENSHOT_DIR, the folder for the pictures it takes of its windows.
# ThreadSanitizer builds leave them out: GTK, GLib and fontconfig are not
# instrumented, so their own threads would be reported.
# With QEL_GUI_TESTS off they are left out too (CI's AddressSanitizer run:
# they run one at a time, and the plain run has them).
option(QEL_GUI_TESTS "Build and run the tests that open windows" ON)
function(qel_add_gui_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(QEL_SANITIZE STREQUAL "tsan" OR NOT QEL_GUI_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qel_test_support ${T_LIBS} GTest::gtest)
  _qel_test_flags(${T_NAME})
  target_precompile_headers(${T_NAME} REUSE_FROM qel_test_pch)
  target_compile_definitions(${T_NAME} PRIVATE
    QEL_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  set_target_properties(${T_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/ui/with_display.sh")
  set(environment "")
  if(QEL_SANITIZE STREQUAL "asan")
    # GTK keeps caches for the life of the process; they are not our leaks.
    # WebKit's releases through our shared-pointer code are not ours either
    # (tests/ui/ubsan_gui.supp says why).
    set(environment "ASAN_OPTIONS=detect_leaks=0"
        "UBSAN_OPTIONS=print_stacktrace=1:suppressions=${PROJECT_SOURCE_DIR}/tests/ui/ubsan_gui.supp")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS "gui;${T_LABELS}"
               ENVIRONMENT "${environment}")
endfunction()
