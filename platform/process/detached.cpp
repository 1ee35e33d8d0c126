#include "platform/process/detached.h"

#include "platform/process/spawn_setup.h"

#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

namespace {

void reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int start_detached(const boost::filesystem::path& program, const std::vector<std::string>& arguments) {
  if (!program.is_absolute()) return EINVAL;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argument_vector(words);

  spawn_setup setup;
  int error = setup.child_defaults(POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  if (!error) error = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  if (error) return error;
  try {
    std::thread(reap, pid).detach();
  } catch (const std::system_error&) {
    // Without a reaper the child stays a zombie until the client ends; it
    // runs all the same.
  }
  return 0;
}

}  // namespace platform
