/*
 * Runs one service function on a thread of its own while the calling thread turns SIGTERM and
 * SIGINT into calls of the registered handler. start_dispatcher blocks both signals, starts the
 * service thread and then polls two descriptors, one for signals and one the service thread writes
 * when its function has returned. register_handler and set_status reach the run through one
 * mutex-guarded state and are refused while no dispatcher runs. The last stopped exit code
 * outlives the run, so the process can ask for it afterwards.
 */
#include "platform/svc/svc.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace svc {

// The one status target of the process; valid while its dispatcher runs.
struct status_target {};

namespace {

// The mutex guards every field except target, of which only the address is used, as the status
// handle.
struct dispatcher_state {
  std::mutex mutex;
  bool running = false;
  std::string name;
  handler_function handler = nullptr;
  std::uint32_t last_stopped_exit_code = no_error;
  status_target target;
};

dispatcher_state& shared() {
  static dispatcher_state state;
  return state;
}

const char* state_name(state s) {
  switch (s) {
    case state::stopped: return "STOPPED";
    case state::start_pending: return "START_PENDING";
    case state::stop_pending: return "STOP_PENDING";
    case state::running: return "RUNNING";
  }
  return "UNKNOWN";
}

// One line, written at once, so that lines of several threads do not mix.
void write_line(const std::string& line) {
  // The newline joins the text first, so one write carries the whole line; a failed write is
  // ignored.
  const std::string text = line + "\n";
  const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

bool has_service_argument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], service_argument) == 0) return true;
  }
  return false;
}

// The service's own arguments: its name, then the program's arguments without
// the service argument.
std::vector<std::string> service_arguments(const char* name, int argc, char** argv) {
  // With name "demo" and argv {"prog", "--service", "-v"} the result is {"demo", "-v"}: the
  // program's own name is replaced.
  std::vector<std::string> args{name};
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], service_argument) != 0) args.emplace_back(argv[i]);
  }
  return args;
}

// Closes its descriptor on every way out of the scope. Copying is deleted because two owners would
// close the same number twice.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Waits until the service's main function has ended, turning each stop signal
// meanwhile into a stop control for the registered handler.
void pass_controls_until_done(int signals, int done) {
  dispatcher_state& st = shared();
  for (;;) {
    pollfd fds[2] = {{done, POLLIN, 0}, {signals, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // cannot wait for signals any more: just wait for the service
    }
    // Checked before the signals: when both are ready, the service has already ended and its
    // handler is not called again.
    if (fds[0].revents) return;
    if (!fds[1].revents) continue;
    signalfd_siginfo info{};
    // Reading takes the signal off the descriptor; left unread, it would make the next poll return
    // at once.
    if (::read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    handler_function handler = nullptr;
    std::string name;
    {
      // The handler is copied here and called after the unlock, because it may call set_status,
      // which takes this same non-recursive mutex.
      std::lock_guard<std::mutex> lock(st.mutex);
      handler = st.handler;
      name = st.name;
    }
    const char* signal_name = info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM";
    write_line("svc: " + name + ": stop requested (" + signal_name +
               (handler ? ")" : "), but no control handler is registered"));
    if (handler) handler(service_control_stop);
  }
}

}  // namespace

std::uint32_t start_dispatcher(const service_table_entry& entry, int argc, char** argv) {
  if (!has_service_argument(argc, argv)) return error_failed_service_controller_connect;
  dispatcher_state& st = shared();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.running) return error_service_already_running;
    st.running = true;
    st.name = entry.name;
    st.handler = nullptr;
    st.last_stopped_exit_code = no_error;
  }
  // Each return after running was set goes through here, or later starts would be refused. The
  // stopped exit code is kept.
  auto finish = [&st](std::uint32_t result) {
    std::lock_guard<std::mutex> lock(st.mutex);
    st.running = false;
    st.handler = nullptr;
    return result;
  };

  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // This must come before the service thread starts: a new thread inherits the mask, and a thread
  // with SIGTERM unblocked could take the signal and end the process by its default action.
  if (const int err = ::pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr)) return finish(err);
  const descriptor signals(::signalfd(-1, &stop_signals, SFD_CLOEXEC));
  const descriptor done(::eventfd(0, EFD_CLOEXEC));
  if (!signals.valid() || !done.valid()) return finish(static_cast<std::uint32_t>(errno));

  std::vector<std::string> args = service_arguments(entry.name, argc, argv);
  std::vector<char*> arg_pointers;
  // These pointers lead into the strings of args, so args must not change from here until the
  // service thread is joined.
  for (std::string& arg : args) arg_pointers.push_back(&arg[0]);
  arg_pointers.push_back(nullptr);

  std::thread service_thread;
  try {
    service_thread = std::thread([&entry, &arg_pointers, &done] {
      entry.main(static_cast<int>(arg_pointers.size() - 1), arg_pointers.data());
      // An eventfd takes an 8-byte integer; any non-zero count makes it readable and wakes the
      // poll.
      const std::uint64_t one = 1;
      const ssize_t ignored = ::write(done.get(), &one, sizeof one);
      (void)ignored;
    });
  } catch (const std::system_error& e) {
    return finish(static_cast<std::uint32_t>(e.code().value()));
  }
  pass_controls_until_done(signals.get(), done.get());
  // Needed even when the wait ended early on a poll error: the thread still uses args and the
  // descriptors of this frame.
  service_thread.join();
  return finish(no_error);
}

status_handle register_handler(const char* name, handler_function handler) {
  dispatcher_state& st = shared();
  std::lock_guard<std::mutex> lock(st.mutex);
  if (!st.running || !name || st.name != name || !handler) return nullptr;
  st.handler = handler;
  return &st.target;
}

bool set_status(status_handle handle, const service_status& status) {
  dispatcher_state& st = shared();
  std::string name;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    if (!st.running || handle != &st.target) return false;
    // Only a stopped report changes the kept code, so a later one replaces an earlier one and
    // pending or running reports leave it alone.
    if (status.current_state == state::stopped) st.last_stopped_exit_code = status.win32_exit_code;
    name = st.name;
  }
  write_line("svc: " + name + ": status " + state_name(status.current_state) + ", accepts " +
             ((status.controls_accepted & service_accept_stop) ? "STOP" : "nothing") +
             ", exit code " + std::to_string(status.win32_exit_code) + ", checkpoint " +
             std::to_string(status.checkpoint));
  return true;
}

int stopped_exit_status() {
  dispatcher_state& st = shared();
  std::lock_guard<std::mutex> lock(st.mutex);
  const std::uint32_t code = st.last_stopped_exit_code;
  // An exit status keeps only the low 8 bits, so 256 would look like success. Here 3 stays 3 and
  // 1063 becomes 1.
  return code <= 255 ? static_cast<int>(code) : 1;
}

}  // namespace svc
}  // namespace platform
