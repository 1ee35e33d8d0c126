// Checks of the client's own reports for tests: the error record of a thrown
// qel::io_error, and the text of the client's log.
//
// Thread safety: thrown_io_error runs its action on the calling thread;
// client_log may be called from any thread.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace qel_test {

// Runs `action` and gives {code, message} of the qel::io_error it throws;
// {-1, "no error"} when it throws nothing, {-2, "no record"} for an io_error
// without a record, {-3, what} for any other exception.
std::pair<int, std::string> thrown_io_error(const std::function<void()>& action);

// Everything the client's log (qel::log) has written so far in this process's
// data folder: the active files, oldest first.
std::string client_log();

}  // namespace qel_test
