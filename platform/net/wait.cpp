/*
 * Watches the abort event and the socket with one poll and turns the result into a wait_outcome.
 * The deadline is fixed on entry and the time left is worked out again on each pass, so a poll cut
 * short by a signal does not lengthen the wait.
 */
#include "platform/net/wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace platform::net {

wait_outcome wait_for_socket(const stream_socket& socket, unsigned interest,
                             const abort_event& abort, int timeout_ms, network_events& events) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  short wanted = POLLRDHUP;
  if (interest & want_read) wanted |= POLLIN;
  if (interest & want_write) wanted |= POLLOUT;
  events = network_events{};

  for (;;) {
    int wait_ms = -1;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
      wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    // poll skips a negative descriptor, so with a closed socket (fd -1) just the abort event or
    // the time-out ends the wait.
    pollfd fds[2] = {{abort.fd(), POLLIN, 0}, {socket.fd(), wanted, 0}};
    const int ready = poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return wait_outcome::failed;
    }
    if (fds[0].revents & POLLIN) return wait_outcome::aborted;
    if (ready == 0) return wait_outcome::timed_out;
    const short seen = fds[1].revents;
    if (seen & POLLNVAL) return wait_outcome::failed;
    events.readable = (seen & POLLIN) != 0;
    events.writable = (seen & POLLOUT) != 0;
    events.closed = (seen & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    return wait_outcome::network;
  }
}

}  // namespace platform::net
