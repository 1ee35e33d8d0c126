/*
 * Gives a connected socket one blocking read and write interface, through OpenSSL when a context
 * is given and directly otherwise. For TLS, handshake must succeed before data is moved. The
 * descriptor is borrowed: the destructor frees the session but leaves the socket to the caller.
 */
#include "tests/fakesite/stream.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace fakesite {

stream::stream(int fd, SSL_CTX* tls) : fd_(fd) {
  if (tls) {
    ssl_ = SSL_new(tls);
    if (ssl_) SSL_set_fd(ssl_, fd_);
  }
}

stream::~stream() {
  if (ssl_) SSL_free(ssl_);
}

bool stream::handshake() { return ssl_ && SSL_accept(ssl_) == 1; }

void stream::set_pace(std::size_t bytes, std::chrono::milliseconds pause) {
  pace_bytes_ = bytes;
  pause_ = pause;
}

// Returns 0 for the end of the stream, an error or a time-out alike. With a pace of 1000 bytes and
// a pause of 50 ms, at most 20000 bytes a second are taken.
std::size_t stream::read_some(char* buffer, std::size_t size) {
  if (pace_bytes_ > 0) {
    std::this_thread::sleep_for(pause_);
    size = std::min(size, pace_bytes_);
  }
  if (ssl_) {
    std::size_t got = 0;
    return SSL_read_ex(ssl_, buffer, size, &got) == 1 ? got : 0;
  }
  for (;;) {
    const ssize_t got = ::recv(fd_, buffer, size, 0);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool stream::write_all(const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t sent = 0;
    if (ssl_) {
      if (SSL_write_ex(ssl_, data, size, &sent) != 1) return false;
    } else {
      const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      sent = static_cast<std::size_t>(n);
    }
    data += sent;
    size -= sent;
  }
  return true;
}

void stream::close_notify() {
  // Sends the closing alert without waiting for the peer's; on a plain stream nothing happens.
  if (ssl_) SSL_shutdown(ssl_);
}

}  // namespace fakesite
