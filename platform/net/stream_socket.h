// One IPv4 TCP socket of the engine, non-blocking, owned by one thread.
//
// The descriptor is closed only here, by its owner (close() or the destructor),
// and only once: other threads never touch it, they stop the owner's waits
// through its abort_event instead. Sends never raise SIGPIPE (MSG_NOSIGNAL).
//
// Thread safety: one owning thread.
#pragma once

#include <netinet/in.h>

#include <cstddef>

namespace platform::net {

enum class io_status {
  done,         // count bytes moved (more than 0 for a receive)
  would_block,  // nothing could be moved now; wait and try again
  closed,       // receive only: the peer closed the connection
  failed,       // the socket failed (the reason is in errno)
};

struct io_result {
  io_status status;
  std::size_t count;
};

enum class connect_start { connected, in_progress, failed };

class stream_socket {
 public:
  stream_socket() = default;
  ~stream_socket() { close(); }
  stream_socket(const stream_socket&) = delete;
  stream_socket& operator=(const stream_socket&) = delete;

  // Opens a new IPv4 stream socket; false (errno set) when none can be made.
  bool open();
  // Takes over a connected descriptor (closing the current one first) and makes
  // it non-blocking.
  bool adopt(int fd);

  // SO_REUSEADDR, TCP_NODELAY, SO_LINGER {on, 0 s} (a close resets the
  // connection) and, when buffer_size > 0, SO_SNDBUF and SO_RCVBUF.
  bool set_options(int buffer_size);

  connect_start begin_connect(const in_addr& address, unsigned short port);
  // The pending error of a connect that has finished (SO_ERROR), 0 when connected.
  int pending_error() const;
  // The bytes sent that the peer has not acknowledged yet (those still to go
  // out included); -1 when the system cannot tell. A read of the count only,
  // so another thread may ask while the owner sends.
  long long unacknowledged() const;

  io_result send(const char* bytes, std::size_t length);
  io_result receive(char* buffer, std::size_t capacity);
  void shutdown_send();
  void close();

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace platform::net
