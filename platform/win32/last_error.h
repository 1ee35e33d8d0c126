// The calling thread's last error code, and its readable text.
//
// The last error is the thread's errno: a failing call of the system or of
// these layers leaves its code there.
//
// Thread safety: each thread has its own last error; any thread may call these.
#pragma once

#include <string>

namespace platform {

int last_error();
void set_last_error(int code);

// The system's text for an error code, without a line end.
std::string error_text(int code);

}  // namespace platform
