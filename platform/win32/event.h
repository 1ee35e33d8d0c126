// Auto- and manual-reset events, and waits on one or two of them with a time-out.
//
// An event is set or clear. set() makes it set; a pending signal stays until a
// wait takes it, and several signals before a wait collapse into one. A wait on
// an auto-reset event takes the signal (clears the event) and wakes one waiter;
// a manual-reset event stays set, waking every waiter, until reset().
//
// Thread safety: every operation may be called from any thread at any time while
// the event exists. Destroying an event while another thread waits on it is an
// error of the caller.
#pragma once

#include "platform/win32/wait.h"

#include <mutex>
#include <vector>

namespace platform {

namespace detail {
struct waiter;
}

class event {
 public:
  enum reset_mode { auto_reset, manual_reset };

  explicit event(reset_mode mode = auto_reset, bool initially_set = false);
  ~event();
  event(const event&) = delete;
  event& operator=(const event&) = delete;

  void set();
  void reset();

  // True when the event was (or became) set within timeout_ms; infinite waits for ever.
  bool wait(unsigned timeout_ms = infinite);

 private:
  friend int wait_any(event&, event&, unsigned);

  // Waits on count events; the index of the one taken, or wait_timeout.
  static int wait_for(event* const* events, int count, unsigned timeout_ms);
  bool try_take();
  void attach(detail::waiter* w);
  void detach(detail::waiter* w);

  std::mutex mutex_;
  const bool manual_;
  bool set_;
  std::vector<detail::waiter*> waiters_;
};

// Waits until one of the two events is set and takes its signal (first has
// precedence when both are). Returns 0 for first, 1 for second, or wait_timeout.
int wait_any(event& first, event& second, unsigned timeout_ms = infinite);

}  // namespace platform
