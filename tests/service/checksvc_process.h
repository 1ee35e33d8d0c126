// A running checksvc program for tests: started with the given arguments and a
// state folder of the test's own, its standard error collected line by line, and
// ended by its own pid when the test is done with it.
//
// Thread safety: one test thread uses an object; the collected lines are guarded
// for the reader thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace checksvc_test {

class checksvc_process {
 public:
  // Starts checksvc with these arguments and STATE_DIRECTORY=state_folder.
  checksvc_process(const std::vector<std::string>& args, const std::string& state_folder);
  // Kills the program when it still runs, and reaps it.
  ~checksvc_process();
  checksvc_process(const checksvc_process&) = delete;
  checksvc_process& operator=(const checksvc_process&) = delete;

  // Waits (bounded) until a line of its standard error satisfies the test;
  // returns that line, or "" when none came in time.
  std::string wait_for_line(const std::function<bool(const std::string&)>& test,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits for the trace line naming the listening port; 0 when none came.
  int wait_until_listening();

  // All lines so far.
  std::vector<std::string> lines();

  // Sends SIGTERM.
  void request_stop();
  // Waits (bounded) for the program to end; its exit status, or -1 when it did
  // not end by itself in time or died by a signal.
  int wait_for_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  void read_lines(int fd);

  pid_t pid_ = -1;
  bool reaped_ = false;
  int exit_status_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool closed_ = false;
};

// The lines that hold text.
std::vector<std::string> lines_containing(const std::vector<std::string>& lines, const std::string& text);

}  // namespace checksvc_test
