/*
 * Runs helper programs, each on a calling thread that blocks until its program has ended.
 * run_process spawns the child and enters it in a shared table under one mutex, drains its output,
 * then waits for its status. end_running_processes takes the same mutex to close the table and
 * signal what it holds, so a child is either in the table by then or is not spawned at all.
 */
#include "platform/process/process.h"

#include "platform/process/spawn_setup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>

extern char** environ;

namespace platform {

namespace {

// The children run_process is waiting for, and whether new ones may start.
struct child_table {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<pid_t> running;
  // Set by end_running_processes and not cleared again.
  bool closing = false;
};

child_table& children() {
  static child_table table;
  return table;
}

class fd_holder {
 public:
  explicit fd_holder(int fd = -1) : fd_(fd) {}
  ~fd_holder() { reset(); }
  fd_holder(const fd_holder&) = delete;
  fd_holder& operator=(const fd_holder&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor after an early reset does not close a number that may by
  // then belong to another descriptor.
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Input from /dev/null, output and errors into the pipe, and the settings
// every child starts with.
int prepare(spawn_setup& setup, int pipe_write_end) {
  int error = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!error) error = posix_spawn_file_actions_adddup2(&setup.actions, pipe_write_end, STDOUT_FILENO);
  if (!error) error = posix_spawn_file_actions_adddup2(&setup.actions, pipe_write_end, STDERR_FILENO);
  // Comes last because it closes all descriptors from 3 up in the child, the original pipe end
  // included; the copies on 1 and 2 must exist by then.
  if (!error) error = setup.child_defaults();
  return error;
}

// Reads the pipe to its end, keeping the last tail_bytes.
void drain(int fd, std::size_t tail_bytes, std::string& tail) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    tail.append(buffer, static_cast<std::size_t>(n));
    // Cutting only past twice the limit avoids moving bytes after every read: with a limit of
    // 4096, a tail of 8000 stays whole and one of 9000 shrinks to its last 4096.
    if (tail.size() > 2 * tail_bytes) tail.erase(0, tail.size() - tail_bytes);
  }
  if (tail.size() > tail_bytes) tail.erase(0, tail.size() - tail_bytes);
}

// Waits until the child has ended without reaping it, takes it out of the
// table, then reaps it: end_running_processes signals only pids in the table,
// which are therefore never reused yet.
int wait_and_reap(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  {
    child_table& table = children();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.running.erase(pid);
    table.changed.notify_all();
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

process_outcome run_process(const boost::filesystem::path& program, const std::vector<std::string>& arguments,
                            std::size_t tail_bytes) {
  process_outcome outcome;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = argument_vector(words);

  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    outcome.start_error = errno;
    return outcome;
  }
  fd_holder read_end(ends[0]);
  fd_holder write_end(ends[1]);

  spawn_setup setup;
  int error = prepare(setup, write_end.get());
  pid_t pid = -1;
  if (!error) {
    child_table& table = children();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.closing) {
      error = ECANCELED;
    } else {
      error = ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
      if (!error) table.running.insert(pid);
    }
  }
  // Our own copy of the write end must go before drain: while it is open, read would never report
  // the end of the pipe.
  write_end.reset();
  if (error) {
    outcome.start_error = error;
    return outcome;
  }
  outcome.started = true;

  drain(read_end.get(), tail_bytes, outcome.output_tail);
  const int status = wait_and_reap(pid);
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

void end_running_processes(std::chrono::milliseconds grace) {
  child_table& table = children();
  std::unique_lock<std::mutex> lock(table.mutex);
  table.closing = true;
  for (int sig : {SIGTERM, SIGKILL}) {
    for (pid_t pid : table.running) ::kill(pid, sig);
    // wait_for gives up the mutex while it sleeps, which lets wait_and_reap take pids out and wake
    // this thread. The second round signals just those still in the table.
    if (table.changed.wait_for(lock, grace, [&] { return table.running.empty(); })) return;
  }
}

}  // namespace platform
