// qel::err_helper: the one throw of the settings file's failures.
//
// Thread safety: keeps no state; any thread may call it.
#pragma once

namespace qel {

// Throws a qel::io_error whose error record is {1, message} (UTF-8).
[[noreturn]] void err_helper(const char* message);

}  // namespace qel
