/*
 * Keeps one error number per thread, error_success at first, separate from the errno that
 * platform::last_error() reads.
 */
#include "platform/winhttp/last_error.h"

#include "platform/winhttp/winhttp.h"

namespace platform {
namespace winhttp {

namespace {
thread_local int thread_last_error = error_success;
}  // namespace

bool fail(int error) {
  thread_last_error = error;
  return false;
}

void succeed() { thread_last_error = error_success; }

int last_error() { return thread_last_error; }

}  // namespace winhttp
}  // namespace platform
