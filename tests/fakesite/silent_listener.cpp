/*
 * Fills the accept queue of a loopback listener by connecting to it without ever accepting. The
 * constructor succeeds only when one of its own connects hangs, and the client sockets stay open
 * until the destructor so that the queue remains full.
 */
#include "tests/fakesite/silent_listener.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fakesite {
namespace {

sockaddr_in loopback_address(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

silent_listener::silent_listener() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(0);
  socklen_t size = sizeof address;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listen_fd_, 0) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // The destructor does not run when a constructor throws, so each failing path closes the
    // descriptors itself.
    if (listen_fd_ >= 0) close(listen_fd_);
    throw std::runtime_error("silent_listener: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Nobody accepts: connects complete until the queue is full; the first one
  // that hangs shows it is.
  while (queued_count_ < max_queued) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    // Stored before the connect, so both clean-up loops cover it whatever the outcome.
    queued_[queued_count_++] = fd;
    const sockaddr_in peer = loopback_address(port_);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) continue;
    pollfd p{fd, POLLOUT, 0};
    // No event within 200 ms means the connect is still pending, so the queue is full. If the
    // socket becomes ready instead, the loop tries another, up to max_queued.
    if (poll(&p, 1, 200) == 0) return;
  }
  for (int i = 0; i < queued_count_; ++i) close(queued_[i]);
  close(listen_fd_);
  throw std::runtime_error("silent_listener: the accept queue did not fill");
}

silent_listener::~silent_listener() {
  for (int i = 0; i < queued_count_; ++i) close(queued_[i]);
  close(listen_fd_);
}

}  // namespace fakesite
