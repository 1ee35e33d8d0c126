#include "platform/net/abort_event.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform::net {

abort_event::abort_event() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

abort_event::~abort_event() { close(fd_); }

void abort_event::set() {
  const std::uint64_t one = 1;
  // Only an overflowing counter can refuse the write, and then it is set anyway.
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void abort_event::reset() {
  std::uint64_t count;
  while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

bool abort_event::is_set() const {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

}  // namespace platform::net
