// One running copy and the hand-over from a second one, with real processes
// (no display): a second copy asks the first to show its window and passes
// its link on; malformed messages on the socket are refused without reading
// past them; a copy killed with SIGKILL is replaced by the next one.
#include "platform/instance/instance.h"
#include "platform/process/process.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = boost::filesystem;
using platform::instance::forward_result;
using platform::instance::single_instance;

const std::string link = "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|payload 中文";

// What the first copy in this process was told, in order; it takes what it
// is asked while `taking` holds.
class recorder {
 public:
  platform::instance::request_handler handlers() {
    return [this](const std::string& text) {
      add(taking ? "show" : "refused");
      if (taking && !text.empty()) add("link " + text);
      return taking.load();
    };
  }
  std::atomic<bool> taking{true};
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
  }

 private:
  void add(const std::string& event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(event);
  }
  std::mutex lock_;
  std::vector<std::string> events_;
};

int forward_from_another_process(const fs::path& folder, const std::string& text) {
  const platform::process_outcome o = platform::run_process(QEL_INSTANCE_PROBE, {folder.string(), "forward", text});
  EXPECT_TRUE(o.started && o.exited) << o.output_tail;
  return o.exit_code;
}

// A probe running as the first copy, with its output read line by line.
class first_copy_process {
 public:
  explicit first_copy_process(const fs::path& folder) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = QEL_INSTANCE_PROBE, where = folder.string(), mode = "first";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(where.c_str()),
                    const_cast<char*>(mode.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~first_copy_process() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (output_ >= 0) ::close(output_);
  }

  // The next line it printed; "" when it ended (or after a minute, so that
  // a broken copy fails the test instead of hanging it).
  std::string next_line() {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        const std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 60000) <= 0) return "";
      char chunk[256];
      const ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  void kill_hard() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    EXPECT_TRUE(WIFSIGNALED(status));
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

// A raw connection to the first copy's socket, for messages no copy sends.
class raw_client {
 public:
  explicit raw_client(const fs::path& socket_path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(0, ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address)) << std::strerror(errno);
  }
  ~raw_client() { ::close(fd_); }
  void send_length(std::uint32_t length) {
    const std::uint32_t word = htonl(length);
    send_bytes(std::string(reinterpret_cast<const char*>(&word), sizeof word));
  }
  // The first copy may refuse and close before all is sent; the answer tells.
  void send_bytes(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void end_sending() { ::shutdown(fd_, SHUT_WR); }
  // The answer byte; "" when the connection ended without one.
  std::string answer() {
    char c = 0;
    return ::recv(fd_, &c, 1, 0) == 1 ? std::string(1, c) : std::string();
  }

 private:
  int fd_ = -1;
};

class SingleInstance : public ::testing::Test {
 protected:
  fs::path folder = qel_test::fresh_dir("instance") / "made here";
};

TEST_F(SingleInstance, ASecondProcessAsksForTheWindowAndPassesItsLinkOn) {
  single_instance first(folder, "orvane");
  ASSERT_TRUE(first.first());
  recorder told;
  ASSERT_TRUE(first.listen(told.handlers()));
  EXPECT_EQ(0700u, fs::status(folder).permissions() & 0777);
  EXPECT_EQ(0600u, fs::status(first.socket_path()).permissions() & 0777);

  EXPECT_EQ(0, forward_from_another_process(folder, link));
  EXPECT_EQ(0, forward_from_another_process(folder, ""));
  // Too long or not UTF-8: nothing is sent, and the second copy is not told
  // that its link arrived.
  EXPECT_EQ(6, forward_from_another_process(folder, std::string(5000, 'x')));
  EXPECT_EQ(6, forward_from_another_process(folder, "zavik://\xff\xfe|"));
  // A first copy that refuses (it is closing): the second copy hears it.
  told.taking = false;
  EXPECT_EQ(1, forward_from_another_process(folder, link));
  EXPECT_EQ(1, forward_from_another_process(folder, ""));
  const std::vector<std::string> expected{"show", "link " + link, "show", "refused", "refused"};
  EXPECT_EQ(expected, told.events());
}

TEST_F(SingleInstance, AFirstCopyInAnotherProcessGetsTheLinkAndIsReplacedAfterSigkill) {
  first_copy_process probe(folder);
  ASSERT_EQ("ready", probe.next_line());
  EXPECT_FALSE(single_instance(folder, "orvane").first());

  EXPECT_EQ(0, forward_from_another_process(folder, link));
  EXPECT_EQ("show", probe.next_line());
  EXPECT_EQ("link " + link, probe.next_line());

  probe.kill_hard();
  ASSERT_TRUE(fs::exists(folder / "orvane.socket"));  // left behind by the dead copy

  single_instance next(folder, "orvane");
  ASSERT_TRUE(next.first());
  recorder told;
  ASSERT_TRUE(next.listen(told.handlers()));
  EXPECT_EQ(0, forward_from_another_process(folder, link));
  const std::vector<std::string> expected{"show", "link " + link};
  EXPECT_EQ(expected, told.events());
}

TEST_F(SingleInstance, MalformedMessagesAreRefusedWhole) {
  single_instance first(folder, "orvane");
  recorder told;
  ASSERT_TRUE(first.listen(told.handlers()));
  {
    // 64 KiB announced: refused on the length alone, before any of it is sent.
    raw_client c(first.socket_path());
    c.send_length(64 * 1024);
    EXPECT_EQ("0", c.answer());
  }
  {
    // One byte over the limit, sent whole.
    raw_client c(first.socket_path());
    c.send_length(4097);
    c.send_bytes(std::string(4097, 'a'));
    EXPECT_EQ("0", c.answer());
  }
  {
    // Cut short: ten bytes announced, five sent.
    raw_client c(first.socket_path());
    c.send_length(10);
    c.send_bytes("abcde");
    c.end_sending();
    EXPECT_EQ("0", c.answer());
  }
  {
    // Cut inside the length.
    raw_client c(first.socket_path());
    c.send_bytes(std::string("\0\0", 2));
    c.end_sending();
    EXPECT_EQ("0", c.answer());
  }
  {
    raw_client c(first.socket_path());
    c.send_length(3);
    c.send_bytes("a\xc3(");
    EXPECT_EQ("0", c.answer());
  }
  EXPECT_TRUE(told.events().empty());
  {
    // Exactly at the limit is taken, and nothing after the stated length is read.
    raw_client c(first.socket_path());
    c.send_length(4096);
    c.send_bytes(std::string(4096, 'b') + "tail");
    EXPECT_EQ("1", c.answer());
  }
  const std::vector<std::string> expected{"show", "link " + std::string(4096, 'b')};
  EXPECT_EQ(expected, told.events());
}

TEST_F(SingleInstance, ALockHolderThatDoesNotListenIsNoFirstCopyToForwardTo) {
  single_instance first(folder, "orvane");
  ASSERT_TRUE(first.first());
  single_instance second(folder, "orvane");
  EXPECT_FALSE(second.first());
  EXPECT_FALSE(second.unusable());
  EXPECT_EQ(forward_result::no_first_copy, second.forward(link, 100));
}

TEST_F(SingleInstance, TheFolderIsTheRuntimeFolderElseTheCacheFolder) {
  const fs::path runtime = qel_test::fresh_dir("runtime");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(runtime, platform::instance::default_folder());
  setenv("XDG_RUNTIME_DIR", (runtime / "missing").c_str(), 1);
  EXPECT_EQ(fs::path(std::getenv("XDG_CACHE_HOME")), platform::instance::default_folder());
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(fs::path(std::getenv("XDG_CACHE_HOME")), platform::instance::default_folder());
}

}  // namespace
