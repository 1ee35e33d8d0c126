// The abort signal of one socket channel, on an eventfd.
//
// Any thread may set it; the thread that owns the channel's socket watches it
// beside the socket in every wait (see wait.h), so a stop from another thread
// ends a blocked connect, send or receive at once without touching the socket
// descriptor. The signal stays set (every later wait ends at once) until the
// owner resets it, which it does when it starts a new connection.
//
// Thread safety: set() and is_set() from any thread; reset() by the owner.
#pragma once

namespace platform::net {

class abort_event {
 public:
  // Throws std::system_error when the eventfd cannot be created.
  abort_event();
  ~abort_event();
  abort_event(const abort_event&) = delete;
  abort_event& operator=(const abort_event&) = delete;

  void set();
  void reset();
  bool is_set() const;

  // The descriptor to poll for POLLIN.
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace platform::net
