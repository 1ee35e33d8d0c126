/*
 * Starts detached threads and puts the caller to sleep; a failed start is turned from an exception
 * into a last error and false.
 */
#include "platform/win32/thread.h"

#include "platform/win32/last_error.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace platform {

bool start_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error& e) {
    set_last_error(e.code().value());
    return false;
  }
}

void sleep_ms(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
