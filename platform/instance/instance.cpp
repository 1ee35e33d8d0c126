/*
 * Decides by a file lock which copy is the first and passes links to it over a Unix socket. The
 * constructor settles the role; the holder of the lock calls listen, which starts a thread in
 * run_listener, and that thread hands each connection to serve. Another copy calls forward, which
 * connects, sends one message and waits for one byte. Both ends check that the peer runs under the
 * same user. The destructor wakes the thread through a pipe and joins it before closing what it
 * uses, and gives up the lock last.
 */
#include "platform/instance/instance.h"

#include "platform/log/log.h"

#include <boost/filesystem/operations.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::instance {

namespace fs = boost::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

// How long one message may take to arrive, and the answer to come back.
constexpr int message_ms = 2000;
// Longer than message_ms because the sender's wait also covers the time the handler takes.
constexpr int answer_ms = 5000;

// These bytes travel between processes, so both ends must agree on them. forward takes any byte
// other than this one as a refusal.
const char accepted = '1';
const char refused = '0';

void log_errno(log_level level, const std::string& what, int error) {
  log_line(level) << "instance--->" << what << ": " << std::strerror(error);
}

// The conversion is done only for its check: with stop it throws at the first malformed sequence,
// and the result is dropped. An empty string passes.
bool is_utf8(const std::string& bytes) {
  try {
    boost::locale::conv::utf_to_utf<char32_t>(bytes, boost::locale::conv::stop);
    return true;
  } catch (const boost::locale::conv::conversion_error&) {
    return false;
  }
}

// Fills the address; false when the path does not fit.
bool socket_address(const fs::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating zero must fit as well. With Linux's 108-byte sun_path, a path of 107 bytes is
  // accepted and one of 108 is refused.
  if (text.size() >= sizeof address.sun_path) {
    log_line(log_level::error) << "instance--->the socket path is too long: " << text;
    return false;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Never negative, because poll takes a negative timeout as "wait for ever". After the deadline it
// gives 0, so poll still reports bytes that have already arrived but waits no longer.
int remaining_ms(clock_type::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly `size` bytes before the deadline; false on an end, an error
// or the deadline. Never reads more than asked.
bool read_exact(int fd, char* into, std::size_t size, clock_type::time_point deadline) {
  // The deadline is a fixed point in time, so a sender that trickles single bytes does not gain
  // time with each one. A size of 0 succeeds at once without touching the socket.
  std::size_t got = 0;
  while (got < size) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, remaining_ms(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::recv(fd, into + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // Without MSG_NOSIGNAL, a peer that has already closed its end would raise SIGPIPE and by
    // default end the process; this way send just fails. It may also take only part of the bytes,
    // hence the loop.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The user id of the socket's other end; false when it cannot be told.
bool peer_uid(int fd, uid_t& uid) {
  // The kernel fills in these credentials, so they do not rest on anything the peer says in its
  // message.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  uid = credentials.uid;
  return true;
}

}  // namespace

fs::path default_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  boost::system::error_code error;
  // Relative paths are passed over, since they would differ with each copy's working directory and
  // the copies would not meet. The runtime folder must already exist; the cache folder need not,
  // as the constructor creates it.
  if (runtime && *runtime && fs::path(runtime).is_absolute() && fs::is_directory(runtime, error))
    return fs::path(runtime);
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && *cache && fs::path(cache).is_absolute()) return fs::path(cache);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".cache";
  throw fs::filesystem_error("no runtime or cache folder", boost::system::errc::make_error_code(boost::system::errc::no_such_file_or_directory));
}

// Ends in one of three states: lock held (first), lock held by another copy (neither first nor
// unusable, so forward is the next step), or unusable.
single_instance::single_instance(const fs::path& folder, const std::string& name)
    : socket_path_(folder / (name + ".socket")) {
  boost::system::error_code error;
  if (!fs::is_directory(folder, error)) {
    fs::create_directories(folder, error);
    // Only a folder made here gets its mode set; an existing one keeps its own. A failed creation
    // is not reported here, because opening the lock file then fails and is logged.
    if (!error) ::chmod(folder.c_str(), 0700);
  }
  const fs::path lock_path = folder / (name + ".lock");
  // An flock stays with the open file, so without O_CLOEXEC a program started from this one could
  // inherit it and keep the lock after this copy has ended.
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    log_errno(log_level::error, "cannot open " + lock_path.string(), errno);
    unusable_ = true;
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lock_fd_ = fd;
    return;
  }
  // Saved first, because close may change errno.
  const int lock_error = errno;
  ::close(fd);
  if (lock_error != EWOULDBLOCK) {
    log_errno(log_level::error, "cannot lock " + lock_path.string(), lock_error);
    unusable_ = true;
  }
}

// The order matters: the thread must have ended before its descriptors are closed, and the socket
// file must go while the lock is still held. Otherwise a new first copy could bind its own socket
// and lose it to this unlink.
single_instance::~single_instance() {
  if (listener_.joinable()) {
    const char stop = 's';
    // The byte is never read; its presence in the pipe is enough to wake poll.
    while (::write(stop_fds_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    listener_.join();
  }
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(socket_path_.c_str());
  }
  for (int fd : stop_fds_)
    if (fd >= 0) ::close(fd);
  if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock last
}

bool single_instance::listen(request_handler on_request) {
  // Refuses a copy without the lock, and a second call once listening has begun.
  if (!first() || listen_fd_ >= 0) return false;
  sockaddr_un address;
  if (!socket_address(socket_path_, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    log_errno(log_level::error, "socket", errno);
    return false;
  }
  // Only the lock holder gets here, so a socket file left there is a dead
  // copy's.
  if (::unlink(socket_path_.c_str()) == 0)
    log_line(log_level::info) << "instance--->replaced the socket of a copy that ended: " << socket_path_.string();
  // The mode is set between bind and listen, so no connection is accepted under a wider one. The
  // chain stops at the first failure, which leaves errno from that step for the log.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socket_path_.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 || ::pipe2(stop_fds_, O_CLOEXEC) != 0) {
    log_errno(log_level::error, "cannot listen on " + socket_path_.string(), errno);
    ::close(fd);
    return false;
  }
  // The members the thread reads are set before it starts, so it needs no lock to see them.
  listen_fd_ = fd;
  on_request_ = std::move(on_request);
  listener_ = std::thread([this] { run_listener(); });
  return true;
}

void single_instance::run_listener() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_fds_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      log_errno(log_level::error, "poll", errno);
      return;
    }
    // The stop pipe is looked at first, so the destructor wins over connections still waiting.
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    const int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Served on this same thread, so requests reach the handler one after another and a slow one
    // holds up those behind it.
    serve(connection);
    ::close(connection);
  }
}

void single_instance::serve(int connection) {
  uid_t uid = 0;
  // A connection of another user is closed without an answer byte.
  if (!peer_uid(connection, uid) || uid != ::geteuid()) {
    log_line(log_level::warning) << "instance--->refused a connection of another user (uid " << uid << ")";
    return;
  }
  // One deadline covers both the length and the link, so a message has 2000 ms in all.
  const auto deadline = clock_type::now() + std::chrono::milliseconds(message_ms);
  std::uint32_t length_word = 0;
  std::string link;
  const char* why = nullptr;
  if (!read_exact(connection, reinterpret_cast<char*>(&length_word), sizeof length_word, deadline)) {
    // The length is checked before the string is resized, so a false length cannot claim more than
    // 4096 bytes of memory. The link "abc" arrives as the bytes 0, 0, 0, 3 and then its three
    // letters.
    why = "the message's length did not arrive";
  } else if (const std::uint32_t length = ntohl(length_word); length > max_link_bytes) {
    why = "the link is longer than 4096 bytes";
  } else {
    link.resize(length);
    if (!read_exact(connection, link.data(), length, deadline))
      why = "the message was cut short";
    else if (!is_utf8(link))
      why = "the link is not UTF-8";
  }
  if (why) {
    log_line(log_level::warning) << "instance--->refused a message of another copy: " << why;
    write_all(connection, &refused, 1);
    return;
  }
  log_line(log_level::info) << "instance--->another copy asks for the window" << (link.empty() ? "" : " with a link");
  // Without a handler the request counts as refused.
  const bool taken = on_request_ && on_request_(link);
  if (!taken) log_line(log_level::warning) << "instance--->the request of another copy was refused";
  write_all(connection, taken ? &accepted : &refused, 1);
}

forward_result single_instance::forward(const std::string& link, int patience_ms) const {
  if (link.size() > max_link_bytes || !is_utf8(link)) {
    log_line(log_level::error) << "instance--->the link cannot be handed over: "
                               << (link.size() > max_link_bytes ? "longer than 4096 bytes" : "not UTF-8");
    return forward_result::not_sent;
  }
  sockaddr_un address;
  if (!socket_address(socket_path_, address)) return forward_result::no_first_copy;

  // The time is checked only after a failed connect, so even a patience of 0 makes one attempt.
  const auto give_up = clock_type::now() + std::chrono::milliseconds(patience_ms);
  int fd = -1;
  for (;;) {
    // Each attempt gets a new socket, as one whose connect failed is not reliably usable again.
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      log_errno(log_level::error, "socket", errno);
      return forward_result::no_first_copy;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    // ENOENT means that no socket file exists yet, and ECONNREFUSED that nobody listens on it, as
    // between the first copy's bind and listen. Both can pass, so they are retried; an error
    // outside the list below ends the wait at once.
    const int error = errno;
    ::close(fd);
    fd = -1;
    // The first copy may still be on its way to listening.
    if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || clock_type::now() >= give_up) {
      log_errno(log_level::warning, "no first copy answers on " + socket_path_.string(), error);
      return forward_result::no_first_copy;
    }
    // With the default patience of 3000 ms this allows about 60 attempts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // Stays so unless an answer byte arrives: a socket of another user, a failed send and a missing
  // answer all end as no_first_copy.
  forward_result result = forward_result::no_first_copy;
  uid_t uid = 0;
  if (!peer_uid(fd, uid) || uid != ::geteuid()) {
    log_line(log_level::warning) << "instance--->the socket belongs to another user (uid " << uid << ")";
  } else {
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(link.size()));
    // Length and link go into one buffer, so the link follows its length directly, as serve reads
    // them.
    std::string message(reinterpret_cast<const char*>(&length), sizeof length);
    message += link;
    char answer = 0;
    if (write_all(fd, message.data(), message.size()) &&
        read_exact(fd, &answer, 1, clock_type::now() + std::chrono::milliseconds(answer_ms)))
      result = answer == accepted ? forward_result::delivered : forward_result::refused;
    else
      log_line(log_level::warning) << "instance--->the first copy did not answer";
  }
  ::close(fd);
  return result;
}

}  // namespace platform::instance
