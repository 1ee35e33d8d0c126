/*
 * Writes the text and its newline with one unbuffered call, ignoring failure.
 */
#include "service/trace.h"

#include <unistd.h>

namespace checksvc {

void trace(const std::string& line) {
  const std::string text = line + "\n";
  const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

}  // namespace checksvc
