// A listener on 127.0.0.1 whose accept queue is full, so that a further
// connect to its port gets no answer until the client gives up: the way to
// make a connect time out without leaving the machine.
//
// Thread safety: one thread builds and destroys it; port() from any thread.
#pragma once

#include <cstdint>

namespace fakesite {

class silent_listener {
 public:
  // Throws std::runtime_error when the listener cannot be set up.
  silent_listener();
  ~silent_listener();
  silent_listener(const silent_listener&) = delete;
  silent_listener& operator=(const silent_listener&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  static constexpr int max_queued = 8;
  int listen_fd_ = -1;
  int queued_[max_queued];
  int queued_count_ = 0;
  std::uint16_t port_ = 0;
};

}  // namespace fakesite
