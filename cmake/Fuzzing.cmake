# QEL_BUILD_FUZZ=ON builds the libFuzzer targets under fuzz/ (scripts/fuzz.sh).
# Every library is then instrumented for coverage and built with
# AddressSanitizer and UndefinedBehaviorSanitizer, so clang is required and
# no other sanitizer build may be asked for at the same time.
option(QEL_BUILD_FUZZ "Build the libFuzzer targets under fuzz/ (clang)" OFF)

if(QEL_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QEL_BUILD_FUZZ needs clang: configure with CXX=clang++ CC=clang")
  endif()
  if(NOT QEL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "QEL_BUILD_FUZZ brings its own sanitizers: leave QEL_SANITIZE empty")
  endif()
  set(_qel_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_qel_fuzz_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
