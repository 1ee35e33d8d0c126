// Starting threads of the process, and sleeping.
//
// start_thread runs a body on a new thread of its own that nobody joins: the
// body and its owner agree on their own how the end is awaited (the engine's
// thread base signals an event). The thread ends when the body returns.
//
// Thread safety: any thread may call these.
#pragma once

#include <functional>

namespace platform {

// False, with the last error set (last_error.h), when no thread could be created;
// the body is then not run.
bool start_thread(std::function<void()> body);

// Suspends the calling thread for at least milliseconds.
void sleep_ms(unsigned milliseconds);

}  // namespace platform
