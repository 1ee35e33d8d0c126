/*
 * Wraps one non-blocking TCP descriptor, which open() and adopt() replace and close() resets to
 * -1. After open() come set_options() and begin_connect(); once a pending connect completes,
 * pending_error() tells how it ended. send() and receive() report would_block instead of waiting,
 * so the waiting is left to the caller.
 */
#include "platform/net/stream_socket.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::net {
namespace {

bool set_int_option(int fd, int level, int name, int value) {
  return setsockopt(fd, level, name, &value, sizeof value) == 0;
}

bool is_would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool stream_socket::open() {
  close();
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  return fd_ >= 0;
}

bool stream_socket::adopt(int fd) {
  close();
  if (fd < 0) return false;
  fd_ = fd;
  const int flags = fcntl(fd_, F_GETFL);
  return flags >= 0 && fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool stream_socket::set_options(int buffer_size) {
  bool ok = set_int_option(fd_, SOL_SOCKET, SO_REUSEADDR, 1);
  // The option call stands before "&& ok", so one failed option does not keep the later ones from
  // being tried.
  ok = set_int_option(fd_, IPPROTO_TCP, TCP_NODELAY, 1) && ok;
  // Linger on with zero seconds makes close() drop unsent data and reset the connection; a sender
  // that needs its last bytes delivered must see unacknowledged() reach 0 first.
  const linger hard{1, 0};
  ok = setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard) == 0 && ok;
  if (buffer_size > 0) {
    ok = set_int_option(fd_, SOL_SOCKET, SO_SNDBUF, buffer_size) && ok;
    ok = set_int_option(fd_, SOL_SOCKET, SO_RCVBUF, buffer_size) && ok;
  }
  return ok;
}

connect_start stream_socket::begin_connect(const in_addr& address, unsigned short port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr = address;
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
    return connect_start::connected;
  // An interrupted connect goes on in the background just as with EINPROGRESS, so both are waited
  // for the same way.
  return errno == EINPROGRESS || errno == EINTR ? connect_start::in_progress
                                                 : connect_start::failed;
}

// Reading SO_ERROR also clears it, so the result has to be kept by the caller.
int stream_socket::pending_error() const {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

long long stream_socket::unacknowledged() const {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, SIOCOUTQ, &queued) != 0) return -1;
  return queued;
}

io_result stream_socket::send(const char* bytes, std::size_t length) {
  for (;;) {
    // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of a SIGPIPE, which by
    // default ends the process. Fewer bytes than length may be taken.
    const ssize_t sent = ::send(fd_, bytes, length, MSG_NOSIGNAL);
    if (sent >= 0) return {io_status::done, static_cast<std::size_t>(sent)};
    if (errno == EINTR) continue;
    return {is_would_block(errno) ? io_status::would_block : io_status::failed, 0};
  }
}

io_result stream_socket::receive(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = recv(fd_, buffer, capacity, 0);
    if (got > 0) return {io_status::done, static_cast<std::size_t>(got)};
    if (got == 0) return {io_status::closed, 0};
    if (errno == EINTR) continue;
    return {is_would_block(errno) ? io_status::would_block : io_status::failed, 0};
  }
}

void stream_socket::shutdown_send() {
  if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

void stream_socket::close() {
  if (fd_ >= 0) ::close(fd_);
  // Keeps a second close() from closing a descriptor number the system has since reused.
  fd_ = -1;
}

}  // namespace platform::net
