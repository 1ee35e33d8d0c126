/*
 * Reads the steady clock in milliseconds and keeps the low 32 bits, which is what makes it wrap.
 */
#include "platform/win32/tick.h"

#include <chrono>

namespace platform {

std::uint32_t tick_count() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count();
  return static_cast<std::uint32_t>(ms);
}

}  // namespace platform
