// One-shot timers that call a function on a thread of their own, in place of
// the multimedia timer.
//
// set_event arms a timer: once `delay_ms` have passed on the steady clock, the
// timer thread calls `function` with the timer's id, 0, `user` and two zeros.
// The resolution is accepted and ignored. Delays beyond max_delay_ms are cut
// to it. Callbacks run one after another on the one timer thread, started on
// the first set_event; a slow callback delays the others.
//
// kill_event disarms a timer that has not fired: once it returns, that
// callback never starts. It does not wait for a callback that has already
// started (so a callback may kill timers itself).
//
// At the end of the process pending timers are dropped and the thread is
// joined once a running callback has returned.
//
// Thread safety: any thread may call both functions at any time.
#pragma once

#include <cstdint>

namespace platform {
namespace mmtimer {

// 0 is no timer.
using timer_id = unsigned;

using callback = void (*)(timer_id id, unsigned message, std::uintptr_t user, std::uintptr_t reserved1,
                          std::uintptr_t reserved2);

// About 34 years.
constexpr std::uint64_t max_delay_ms = std::uint64_t(1) << 40;

// The new timer's id; 0 when it cannot be armed (no function, or no thread
// could be started).
timer_id set_event(std::uint64_t delay_ms, unsigned resolution_ms, callback function, std::uintptr_t user);

// True when the timer was pending and is now disarmed; false when it has
// already fired (or is firing) or was never armed.
bool kill_event(timer_id id);

}  // namespace mmtimer
}  // namespace platform
