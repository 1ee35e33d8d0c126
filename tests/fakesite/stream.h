// One accepted connection of the fake site, plain or TLS.
//
// Reads and writes block, bounded by the socket's time-outs; a shutdown of the
// socket from another thread (the server stopping) ends a blocked call.
// Used by one connection thread only.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace fakesite {

class stream {
 public:
  // Takes neither the descriptor nor the context; makes its own TLS state
  // when tls is set.
  stream(int fd, SSL_CTX* tls);
  ~stream();
  stream(const stream&) = delete;
  stream& operator=(const stream&) = delete;

  bool secure() const { return ssl_ != nullptr; }
  // TLS only: runs the server side of the handshake.
  bool handshake();
  // Later reads take at most `bytes` (0: no limit) and pause after each.
  void set_pace(std::size_t bytes, std::chrono::milliseconds pause);
  // Reads at most size bytes; 0 when the peer closed, on an error or a time-out.
  std::size_t read_some(char* buffer, std::size_t size);
  bool write_all(const char* data, std::size_t size);
  bool write_all(const std::string& bytes) { return write_all(bytes.data(), bytes.size()); }
  // Ends the TLS session politely (nothing for plain connections).
  void close_notify();

 private:
  int fd_;
  SSL* ssl_ = nullptr;
  std::size_t pace_bytes_ = 0;
  std::chrono::milliseconds pause_{0};
};

}  // namespace fakesite
