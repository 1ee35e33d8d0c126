// A TCP server on 127.0.0.1 that answers with exact bytes, for tests that need
// byte-level control of a reply: heads split over packets, a body in the head's
// packet, chunked framing, wrong lengths, an early close, a reset or silence.
//
// Each accepted connection runs the next script given with add_script (the last
// one is repeated for every later connection) on a thread of its own. The
// server records what each connection received, in the order the connections
// were accepted.
//
// Thread safety: every member may be called from any thread; the destructor
// ends every connection thread (a hold or a pause ends at once).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakesite {

struct raw_step {
  enum kind_t {
    read_request,  // an HTTP request: its head, then the Content-Length bytes of body
    read_bytes,    // exactly `count` bytes (fewer when the peer closes first)
    read_to_end,   // until the peer closes
    send,          // write `bytes`
    pause,         // wait `count` milliseconds
    hold,          // stay silent until the peer closes or the server stops
    close,         // close gracefully (the peer sees the end of the stream)
    reset,         // close with a reset
  };
  kind_t kind;
  std::string bytes;
  std::size_t count = 0;
};

using raw_script = std::vector<raw_step>;

// Step makers.
raw_step read_request();
raw_step read_bytes(std::size_t count);
raw_step read_to_end();
raw_step send(std::string bytes);
raw_step pause_ms(std::size_t ms);
raw_step hold();
raw_step close();
raw_step reset();

// The usual script: read the request, send the reply, close.
raw_script answer(std::string reply);

// A reply head line block: "HTTP/1.1 <status>\r\n" + lines (each ending in
// CR LF) + "\r\n".
std::string reply_head(const std::string& status, const std::vector<std::string>& lines = {});

class raw_server {
 public:
  raw_server();
  ~raw_server();
  raw_server(const raw_server&) = delete;
  raw_server& operator=(const raw_server&) = delete;

  unsigned short port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string url(const std::string& path) const;

  void add_script(raw_script script);
  // Later connections open with a receive window of about `bytes`, so that a
  // peer's sending stops once that much is waiting unread.
  void set_receive_buffer(int bytes);

  // Connections accepted so far.
  int connections() const;
  // When each connection was accepted, in the order of acceptance.
  std::vector<std::chrono::steady_clock::time_point> accepted_at() const;
  // What each connection received, in the order of acceptance.
  std::vector<std::string> received() const;
  // Waits up to timeout_ms until `count` connections have ended; false on time-out.
  bool wait_for_ended(int count, int timeout_ms) const;

 private:
  void accept_loop();
  void serve(int fd, int index, raw_script script);
  bool run_step(int fd, const raw_step& step, std::string& received);
  bool wait_readable(int fd, int timeout_ms) const;  // false when stopping

  int listen_fd_ = -1;
  int stop_fd_ = -1;
  unsigned short port_ = 0;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<raw_script> scripts_;
  std::size_t next_script_ = 0;
  std::vector<std::string> received_;
  std::vector<std::chrono::steady_clock::time_point> accepted_at_;
  int ended_ = 0;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace fakesite
