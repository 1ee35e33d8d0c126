# QEL_SANITIZE=asan builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# QEL_SANITIZE=tsan with ThreadSanitizer. Empty builds without sanitizers.
# The optimisation level follows the build type's -O2 and replaces it: the
# asan build compiles at -O0 (with UndefinedBehaviorSanitizer, -O1 compiles
# three times as long as a plain -O2 build, -O0 no longer than it), the tsan
# build at -O1 (ThreadSanitizer's own overhead wants optimised code, and it
# builds only the engine's tests). This keeps CI's three builds within its time.
# Both keep only line tables of the debug information (-g1): the reports'
# stacks need no more, and it compiles and links faster.
# UndefinedBehaviorSanitizer does not recover, so a finding ends the test like
# an AddressSanitizer one.
set(QEL_SANITIZE "" CACHE STRING "Sanitizer build: empty, asan or tsan")
set_property(CACHE QEL_SANITIZE PROPERTY STRINGS "" asan tsan)

if(QEL_SANITIZE STREQUAL "asan")
  set(_qel_san_flags -O0 -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(QEL_SANITIZE STREQUAL "tsan")
  set(_qel_san_flags -O1 -g1 -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QEL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QEL_SANITIZE must be empty, asan or tsan (got '${QEL_SANITIZE}')")
endif()

if(_qel_san_flags)
  add_compile_options(${_qel_san_flags})
  add_link_options(${_qel_san_flags})
endif()
