// A window manager on the test's own display: openbox (installed by
// scripts/install-deps.sh), which honours size hints, maximises to the work
// area and answers each move and size, as a desktop's would. Ended with the
// object.
//
// Thread safety: the test's main thread.
#pragma once

#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/operations.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace qel_test {

// Whether a window manager holds the display.
inline bool window_manager_runs() { return selection_held("WM_S0"); }

class window_manager {
 public:
  window_manager() = default;
  window_manager(const window_manager&) = delete;
  window_manager& operator=(const window_manager&) = delete;
  ~window_manager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // False when openbox is missing or did not start.
  bool start() {
    const char* program = "/usr/bin/openbox";
    if (!boost::filesystem::exists(program)) return false;
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("--sm-disable"), nullptr};
    return posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) == 0;
  }

 private:
  pid_t pid_ = 0;
};

}  // namespace qel_test
