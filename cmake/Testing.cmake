# qel_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest program whose every test case is registered with CTest on its own,
# so each case runs in a fresh process with a temporary folder of its own
# (see tests/support/test_main.cpp). LABELS mark its cases for `ctest -L`
# and gather the programs in a target `tests_<label>` that builds only them
# (CI's ThreadSanitizer run builds and runs the engine's concurrency tests so).
include(GoogleTest)
function(qel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qel_test_support ${T_LIBS} GTest::gtest GTest::gmock)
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
