#include "platform/win32/last_error.h"

#include <cerrno>
#include <cstring>

namespace platform {

int last_error() { return errno; }

void set_last_error(int code) { errno = code; }

std::string error_text(int code) {
  char buffer[256];
  // The GNU strerror_r returns the text, in the buffer or in a static string.
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace platform
