# qel_add_test(NAME name SOURCES ... [LIBS ...])
# A GoogleTest program whose every test case is registered with CTest on its own,
# so each case runs in a fresh process with a temporary folder of its own
# (see tests/support/test_main.cpp).
include(GoogleTest)
function(qel_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qel_test_support ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
