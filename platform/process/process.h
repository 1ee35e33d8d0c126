// Starting a helper program and waiting for it, in place of the system's
// process start with a pipe.
//
// run_process starts the program with posix_spawn from an argument vector (no
// shell, so no name needs quoting and none can inject an option or a command),
// its standard input from /dev/null and its standard output and error into one
// pipe. The caller's thread drains the pipe to its end, keeping only the last
// bytes, so a talkative program never blocks on a full pipe; then it waits for
// the exit status.
//
// While a program runs its pid is kept in a process-wide table, so that
// end_running_processes (the client leaving) can end exactly those children:
// SIGTERM first, SIGKILL after a grace time. Programs are never looked up or
// ended by name. A pid leaves the table before its child is reaped, so a signal
// can never reach a reused pid.
//
// Thread safety: every function may be called from any thread; several
// programs may run at once, each drained by the thread that started it.
#pragma once

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct process_outcome {
  bool started = false;  // false: the program never ran (start_error says why)
  int start_error = 0;   // errno of the failed start
  bool exited = false;   // it ended by itself, with exit_code
  int exit_code = -1;
  int signal = 0;           // the signal that ended it, when it did not exit
  std::string output_tail;  // the last bytes of its output and errors

  bool succeeded() const { return started && exited && exit_code == 0; }
};

// Runs `program` (an absolute path) with `arguments` (argv[1] on) and returns
// once it has ended. Keeps at most `tail_bytes` of its output. Refuses to start
// anything (start_error ECANCELED) once end_running_processes has been called.
process_outcome run_process(const boost::filesystem::path& program, const std::vector<std::string>& arguments,
                            std::size_t tail_bytes = 4096);

// Ends the programs run_process is running now, and refuses new ones from now
// on: SIGTERM, then SIGKILL to those still running after `grace`. Returns when
// all have ended, or after a second grace time.
void end_running_processes(std::chrono::milliseconds grace = std::chrono::seconds(2));

}  // namespace platform
