// Constants shared by the waits of the synchronisation objects (event.h, semaphore.h).
//
// Thread safety: constants only.
#pragma once

namespace platform {

// A time-out that never expires.
constexpr unsigned infinite = 0xFFFFFFFFu;

// What a wait on several objects returns when its time-out expired first.
constexpr int wait_timeout = -1;

}  // namespace platform
