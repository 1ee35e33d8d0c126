// Inside platform/process: the attributes and file actions of one
// posix_spawn, and the settings every child of the client starts with.
//
// Thread safety: one spawn_setup belongs to the thread that spawns with it.
#pragma once

#include <spawn.h>

#include <string>
#include <vector>

namespace platform {

class spawn_setup {
 public:
  spawn_setup();
  ~spawn_setup();
  spawn_setup(const spawn_setup&) = delete;
  spawn_setup& operator=(const spawn_setup&) = delete;

  // No descriptor of ours beyond 0 to 2, no blocked signal, and the signals
  // the client may ignore (SIGPIPE) or catch back at their defaults. `flags`
  // adds further POSIX_SPAWN_* flags. 0 or an errno value.
  int child_defaults(short flags = 0);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// argv of a spawn: the program followed by the arguments, NUL-ended. The
// pointers point into `words`, which must outlive them.
std::vector<char*> argument_vector(std::vector<std::string>& words);

}  // namespace platform
