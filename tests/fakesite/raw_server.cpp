/*
 * Plays scripted byte exchanges to TCP clients on loopback. The acceptor thread hands each
 * connection a copy of a script and a worker thread, which runs the steps through run_step and
 * publishes what it has read in received_. lock_ guards the scripts and records. The eventfd in
 * stop_fd_ is written once and never read, so it stays readable and ends each poll that watches
 * it; the destructor relies on this before joining.
 */
#include "tests/fakesite/raw_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace fakesite {
namespace {

// How long a graceful close waits for the peer to close its side.
constexpr int close_drain_ms = 5000;

// The Content-Length of a request head, 0 when it has none.
std::size_t content_length(const std::string& head) {
  // Header lines are found by the CR LF before them, so the request line is not tested. In "POST
  // /a HTTP/1.1\r\ncontent-length: 3" the first CR LF is at 16, line becomes 18, the name matches
  // in any letter case, and strtoull skips the blank and returns 3.
  std::size_t line = 0;
  while ((line = head.find("\r\n", line)) != std::string::npos) {
    line += 2;
    static const char name[] = "content-length:";
    if (strncasecmp(head.c_str() + line, name, sizeof name - 1) == 0)
      return std::strtoull(head.c_str() + line + sizeof name - 1, nullptr, 10);
  }
  return 0;
}

}  // namespace

raw_step read_request() { return {raw_step::read_request, {}, 0}; }
raw_step read_bytes(std::size_t count) { return {raw_step::read_bytes, {}, count}; }
raw_step read_to_end() { return {raw_step::read_to_end, {}, 0}; }
raw_step send(std::string bytes) { return {raw_step::send, std::move(bytes), 0}; }
raw_step pause_ms(std::size_t ms) { return {raw_step::pause, {}, ms}; }
raw_step hold() { return {raw_step::hold, {}, 0}; }
// The makers named close and send hide the system calls inside this namespace, hence ::close and
// ::send below.
raw_step close() { return {raw_step::close, {}, 0}; }
raw_step reset() { return {raw_step::reset, {}, 0}; }

raw_script answer(std::string reply) { return {read_request(), send(std::move(reply)), close()}; }

std::string reply_head(const std::string& status, const std::vector<std::string>& lines) {
  std::string head = "HTTP/1.1 " + status + "\r\n";
  for (const auto& line : lines) head += line + "\r\n";
  return head + "\r\n";
}

raw_server::raw_server() {
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so bind picks a free one and getsockname writes it back here.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (stop_fd_ < 0 || listen_fd_ < 0 ||
      bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listen_fd_, 64) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("raw_server: cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

raw_server::~raw_server() {
  const std::uint64_t one = 1;
  // Without this wake-up the joins below could block forever, so a failed write ends the process.
  if (write(stop_fd_, &one, sizeof one) < 0) std::abort();
  // Once the acceptor has ended, workers_ can no longer grow. The lock is not held, since serve
  // needs it to finish.
  acceptor_.join();
  for (auto& worker : workers_) worker.join();
  ::close(listen_fd_);
  ::close(stop_fd_);
}

std::string raw_server::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void raw_server::set_receive_buffer(int bytes) {
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void raw_server::add_script(raw_script script) {
  std::lock_guard<std::mutex> hold_lock(lock_);
  scripts_.push_back(std::move(script));
}

int raw_server::connections() const {
  std::lock_guard<std::mutex> hold_lock(lock_);
  return static_cast<int>(received_.size());
}

std::vector<std::string> raw_server::received() const {
  std::lock_guard<std::mutex> hold_lock(lock_);
  return received_;
}

std::vector<std::chrono::steady_clock::time_point> raw_server::accepted_at() const {
  std::lock_guard<std::mutex> hold_lock(lock_);
  return accepted_at_;
}

bool raw_server::wait_for_ended(int count, int timeout_ms) const {
  std::unique_lock<std::mutex> hold_lock(lock_);
  return changed_.wait_for(hold_lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return ended_ >= count; });
}

void raw_server::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents) return;
    if (!(fds[1].revents & POLLIN)) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held to the end of the iteration, so readers see a connection's time and its empty record
    // appear together.
    std::lock_guard<std::mutex> hold_lock(lock_);
    accepted_at_.push_back(std::chrono::steady_clock::now());
    raw_script script = {read_request(), close()};
    if (!scripts_.empty()) {
      script = scripts_[next_script_];
      // The index stops at the last script: with two scripts added up front, connections use 0, 1,
      // 1 and so on.
      if (next_script_ + 1 < scripts_.size()) ++next_script_;
    }
    const int index = static_cast<int>(received_.size());
    received_.emplace_back();
    workers_.emplace_back([this, fd, index, script] { serve(fd, index, script); });
  }
}

// Runs the steps until one closes the socket, and closes gracefully itself when none did. The
// record is republished after each step, so received() shows progress while a later step still
// waits.
void raw_server::serve(int fd, int index, raw_script script) {
  std::string received;
  bool open = true;
  for (const auto& step : script) {
    if (!open) break;
    open = run_step(fd, step, received);
    std::lock_guard<std::mutex> hold_lock(lock_);
    received_[index] = received;
  }
  if (open) run_step(fd, close(), received);
  std::lock_guard<std::mutex> hold_lock(lock_);
  received_[index] = received;
  // Counted only after the socket is closed and the record is final, so a caller of wait_for_ended
  // can then compare received().
  ++ended_;
  changed_.notify_all();
}

// A time-out leaves both revents zero and gives false. A hang-up or error on fd counts as
// readable, so that the next recv reports it.
bool raw_server::wait_readable(int fd, int timeout_ms) const {
  pollfd fds[2] = {{stop_fd_, POLLIN, 0}, {fd, POLLIN, 0}};
  while (poll(fds, 2, timeout_ms) < 0) {
    if (errno != EINTR) return false;
  }
  return !fds[0].revents && fds[1].revents;
}

// Runs one step; false when the connection is closed after it.
bool raw_server::run_step(int fd, const raw_step& step, std::string& received) {
  char buffer[65536];
  // False when the peer closed, recv failed or the server is stopping. The reading steps then end
  // but still report the connection as open, so a following send runs.
  auto read_some = [&]() {
    if (!wait_readable(fd, -1)) return false;
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  switch (step.kind) {
    case raw_step::read_request: {
      const std::size_t start = received.size();
      std::size_t end;
      while ((end = received.find("\r\n\r\n", start)) == std::string::npos) {
        if (!read_some()) return true;
      }
      // The 4 covers the blank line's CR LF CR LF. A head ending at 35 with Content-Length 3 gives
      // 35 + 4 + 3 = 42 bytes.
      const std::size_t want = end + 4 + content_length(received.substr(start, end - start));
      while (received.size() < want) {
        if (!read_some()) return true;
      }
      return true;
    }
    case raw_step::read_bytes: {
      const std::size_t want = received.size() + step.count;
      while (received.size() < want) {
        if (!read_some()) return true;
      }
      return true;
    }
    case raw_step::read_to_end:
    case raw_step::hold:
      while (read_some()) {
      }
      return true;
    case raw_step::send: {
      std::size_t done = 0;
      while (done < step.bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. A short
        // send resumes from done.
        const ssize_t sent =
            ::send(fd, step.bytes.data() + done, step.bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return true;
        done += static_cast<std::size_t>(sent);
      }
      return true;
    }
    case raw_step::pause: {
      pollfd stop = {stop_fd_, POLLIN, 0};
      // Polling the stop event makes this a sleep that the destructor can cut short.
      poll(&stop, 1, static_cast<int>(step.count));
      return true;
    }
    case raw_step::close: {
      // Shut our side, then let the peer close first, so that unread bytes of
      // its request do not turn the close into a reset that could cost it the reply.
      shutdown(fd, SHUT_WR);
      // Bytes drained here are dropped, not added to received, and a stopping server ends the
      // drain through wait_readable.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(close_drain_ms);
      while (std::chrono::steady_clock::now() < until && wait_readable(fd, close_drain_ms) &&
             recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(fd);
      return false;
    }
    case raw_step::reset: {
      // Linger on with zero seconds makes close discard unsent data and send RST.
      const linger hard{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      ::close(fd);
      return false;
    }
  }
  return true;
}

}  // namespace fakesite
