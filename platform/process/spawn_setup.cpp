/*
 * Prepares what posix_spawn takes: the file actions and attributes, freed with their spawn_setup,
 * and the argv array.
 */
#include "platform/process/spawn_setup.h"

#include <signal.h>
#include <unistd.h>

namespace platform {

spawn_setup::spawn_setup() {
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
}

spawn_setup::~spawn_setup() {
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

int spawn_setup::child_defaults(short flags) {
  // File actions run in the order they were added, so a caller's dup2 from a higher descriptor has
  // to be added before this call.
  int error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
  if (!error) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (!error) error = posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The mask and the default set take effect only with their flags, and setflags replaces earlier
  // flags, hence one call for all.
  if (!error)
    error = posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
  return error;
}

std::vector<char*> argument_vector(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return argv;
}

}  // namespace platform
