/*
 * Guards a count with a mutex; release() raises it and wakes the sleepers, and each successful
 * wait() lowers it by one.
 */
#include "platform/win32/semaphore.h"

#include <chrono>

namespace platform {

semaphore::semaphore(long initial_count, long maximum_count)
    : count_(initial_count), maximum_(maximum_count) {}

bool semaphore::release(long count) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Subtracting avoids overflow from a huge count: with maximum_ 5 and count_ 3, releasing 2
  // passes and 3 is refused.
  if (count <= 0 || count > maximum_ - count_) return false;
  count_ += count;
  available_.notify_all();
  return true;
}

bool semaphore::wait(unsigned timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto ready = [this] { return count_ > 0; };
  if (timeout_ms == infinite) {
    available_.wait(lock, ready);
  } else if (!available_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready)) {
    return false;
  }
  --count_;
  return true;
}

}  // namespace platform
