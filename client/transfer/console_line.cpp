/*
 * Converts and prints one line at a time, holding a process-wide mutex through the flush.
 */
#include "client/transfer/console_line.h"

#include "client/core/text.h"

#include <iostream>
#include <mutex>

namespace qel {

void console_line(const std::wstring& text) {
  static std::mutex console;
  std::lock_guard<std::mutex> hold(console);
  std::cout << wide_to_utf8(text) << std::endl;
}

}  // namespace qel
