// Inside the WinHTTP stand-in: setting the calling thread's last error.
//
// Thread safety: each thread has its own last error.
#pragma once

namespace platform {
namespace winhttp {

// Sets the last error; returns false so a failing call can `return fail(...)`.
bool fail(int error);
// Clears the last error after a call that succeeded.
void succeed();

}  // namespace winhttp
}  // namespace platform
