// Starting a program that outlives the client, in place of the system's plain
// process start (the downloaded installer).
//
// start_detached starts the program with posix_spawn from an argument vector
// (never a shell, so a blank or quote in a path is only a character), in a
// session of its own, with the client's environment, current folder and
// descriptors 0 to 2 and no other descriptor, and returns at once. It is
// never waited for by the caller and never ended by end_running_processes: a
// thread of ours only reaps it when it ends, so it leaves no zombie behind.
//
// Thread safety: may be called from any thread.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace platform {

// 0 when the program was started, else an errno value (EINVAL for a path
// that is not absolute).
int start_detached(const boost::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace platform
