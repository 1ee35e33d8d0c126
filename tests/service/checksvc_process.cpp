/*
 * Spawns the checksvc program with its output and errors joined in one pipe, and lets a test wait
 * for what it prints and for its end. A reader thread cuts the pipe's bytes into lines_ under
 * mutex_ and signals changed_, on which wait_for_line sleeps; the waits for the port and for the
 * exit build on that. The pid is signalled or waited for only while reaped_ is false, since the
 * system may reuse it afterwards.
 */
#include "tests/service/checksvc_process.h"

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace checksvc_test {

checksvc_process::checksvc_process(const std::vector<std::string>& args, const std::string& state_folder) {
  std::vector<std::string> argv_text{CHECKSVC_PROGRAM};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv_text must be complete before this loop: the pointers lead into its strings, and a later
  // push_back could move them.
  for (std::string& arg : argv_text) argv.push_back(&arg[0]);
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    // 16 is the length of "STATE_DIRECTORY="; an inherited entry is dropped so that the child
    // finds only the test's folder.
    if (std::strncmp(*e, "STATE_DIRECTORY=", 16) != 0) env_text.emplace_back(*e);
  }
  env_text.push_back("STATE_DIRECTORY=" + state_folder);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  int pipe_fds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child, while the copies on its standard
  // streams stay open. The parent closes its write end as well, or the reader would never see the
  // end of the output.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  const int err = ::posix_spawn(&pid_, CHECKSVC_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // posix_spawn returns the error number itself. A constructor that throws runs no destructor, so
  // the read end is closed by hand.
  if (err != 0) {
    ::close(pipe_fds[0]);
    throw std::runtime_error(std::string("cannot start checksvc: ") + std::strerror(err));
  }
  reader_ = std::thread([this, fd = pipe_fds[0]] { read_lines(fd); });
}

checksvc_process::~checksvc_process() {
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  reader_.join();
}

void checksvc_process::read_lines(int fd) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
      changed_.notify_all();
    }
  }
  ::close(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  // Output that ends without a newline still counts as a last line.
  if (!pending.empty()) lines_.push_back(pending);
  closed_ = true;
  changed_.notify_all();
}

std::string checksvc_process::wait_for_line(const std::function<bool(const std::string&)>& test,
                                            std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::size_t seen = 0;
  std::string found;
  changed_.wait_for(lock, limit, [&] {
    for (; seen < lines_.size(); ++seen) {
      if (test(lines_[seen])) {
        found = lines_[seen];
        return true;
      }
    }
    return closed_;
  });
  return found;
}

int checksvc_process::wait_until_listening() {
  static const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)$");
  std::smatch match;
  const std::string line = wait_for_line([](const std::string& l) { return std::regex_search(l, listening); });
  return std::regex_search(line, match, listening) ? std::stoi(match[1]) : 0;
}

std::vector<std::string> checksvc_process::lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void checksvc_process::request_stop() {
  if (!reaped_) ::kill(pid_, SIGTERM);
}

int checksvc_process::wait_for_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (!reaped_) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    // The program is left running and unreaped here; a later call can wait again, and otherwise
    // the destructor kills it.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Wait for the rest of its output too.
  wait_for_line([](const std::string&) { return false; }, std::chrono::seconds(5));
  return exit_status_;
}

std::vector<std::string> lines_containing(const std::vector<std::string>& lines, const std::string& text) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) result.push_back(line);
  }
  return result;
}

}  // namespace checksvc_test
