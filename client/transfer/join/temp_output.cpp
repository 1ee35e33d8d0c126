/*
 * Manages the temporary file of a join together with the signal handler that removes it. The
 * object and the handler share two globals, temp_name and state, which moves from idle to writing
 * in the constructor and to done in commit, or back to idle in the destructor. Each change of the
 * file and its matching change of state happen with the ending signals blocked, so the handler
 * sees the two in agreement.
 */
#include "client/transfer/join/temp_output.h"

#include "client/transfer/file_moves.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace join {

namespace {

enum output_state : int { idle = 0, writing = 1, done = 2 };

// Read by the signal handler: only what it may touch.
volatile sig_atomic_t state = idle;
// A plain array, because a signal handler may call unlink on it but must not touch strings that
// allocate.
char temp_name[PATH_MAX];

const int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void on_ending_signal(int sig) {
  if (state == done) _exit(0);
  if (state == writing) unlink(temp_name);
  signal(sig, SIG_DFL);
  raise(sig);  // delivered with its default action once this handler returns
}

void install_handlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  // Blocks the other ending signals while one is handled, so the handler does not interrupt
  // itself.
  for (int sig : ending_signals) sigaddset(&action.sa_mask, sig);
  for (int sig : ending_signals) sigaction(sig, &action, nullptr);
}

class signals_held {
 public:
  signals_held() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ending_signals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~signals_held() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  signals_held(const signals_held&) = delete;
  signals_held& operator=(const signals_held&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

temp_output::temp_output(const boost::filesystem::path& output) : output_(output) {
  boost::filesystem::path folder = output.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ".orvane-join-XXXXXX").string();
  // Equality is refused too, since strcpy also writes the terminating zero.
  if (pattern.size() >= sizeof temp_name) throw std::runtime_error("the output's folder name is too long");
  install_handlers();

  // Without this, a signal between mkstemp and the change to writing would leave the file behind.
  signals_held held;
  std::strcpy(temp_name, pattern.c_str());
  const int fd = ::mkstemp(temp_name);
  if (fd < 0) {
    throw std::runtime_error("cannot create a file in " + folder.string() + ": " + std::strerror(errno));
  }
  // mkstemp makes the file private; give it the modes a new file would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  temp_ = temp_name;
  state = writing;
}

temp_output::~temp_output() {
  if (committed_) return;
  signals_held held;
  ::unlink(temp_.c_str());
  state = idle;
}

void temp_output::commit() {
  // A signal between the rename and the change to done would otherwise end the program as failed
  // although the output is complete.
  signals_held held;
  const boost::system::error_code error = qel::rename_no_replace(temp_, output_);
  if (error) throw std::runtime_error("cannot name the output " + output_.string() + ": " + error.message());
  committed_ = true;
  state = done;
}

}  // namespace join
