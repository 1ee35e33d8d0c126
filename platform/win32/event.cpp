#include "platform/win32/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace platform {

namespace detail {

// One waiting thread, registered with every event it waits on; a set() of any
// of them wakes it, and it then looks at each event again.
struct waiter {
  std::mutex mutex;
  std::condition_variable wake;
  bool woken = false;

  void notify() {
    std::lock_guard<std::mutex> guard(mutex);
    woken = true;
    wake.notify_one();
  }
};

}  // namespace detail

event::event(reset_mode mode, bool initially_set) : manual_(mode == manual_reset), set_(initially_set) {}

event::~event() = default;

void event::set() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_ = true;
  for (detail::waiter* w : waiters_) w->notify();
}

void event::reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_ = false;
}

bool event::try_take() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!set_) return false;
  if (!manual_) set_ = false;
  return true;
}

void event::attach(detail::waiter* w) {
  std::lock_guard<std::mutex> guard(mutex_);
  waiters_.push_back(w);
}

void event::detach(detail::waiter* w) {
  std::lock_guard<std::mutex> guard(mutex_);
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), w));
}

// Registers before looking, so a set() between a look and the sleep still wakes us.
int event::wait_for(event* const* events, int count, unsigned timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  detail::waiter self;
  for (int i = 0; i < count; ++i) events[i]->attach(&self);

  int result = wait_timeout;
  for (;;) {
    for (int i = 0; i < count && result == wait_timeout; ++i)
      if (events[i]->try_take()) result = i;
    if (result != wait_timeout) break;

    std::unique_lock<std::mutex> lock(self.mutex);
    if (timeout_ms == infinite) {
      self.wake.wait(lock, [&] { return self.woken; });
    } else if (!self.wake.wait_until(lock, deadline, [&] { return self.woken; })) {
      break;
    }
    self.woken = false;
  }

  for (int i = 0; i < count; ++i) events[i]->detach(&self);
  return result;
}

bool event::wait(unsigned timeout_ms) {
  event* self = this;
  return wait_for(&self, 1, timeout_ms) == 0;
}

int wait_any(event& first, event& second, unsigned timeout_ms) {
  event* both[] = {&first, &second};
  return event::wait_for(both, 2, timeout_ms);
}

}  // namespace platform
