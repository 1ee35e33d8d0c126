/*
 * Serves HTTP or HTTPS on loopback with one thread per connection and one request per connection.
 * accept_loop starts serve, which reads the request, records it, asks answer for a reply, writes
 * it with send and closes the socket. The routes, records and settings are shared between these
 * threads and the test's own calls under one mutex. The condition variable announces both new
 * requests and the stop, so its waiters test their own condition.
 */
#include "tests/fakesite/fakesite.h"

#include "tests/fakesite/stream.h"
#include "tests/fakesite/tls.h"
#include "tests/fakesite/wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace fakesite {

namespace {

// How long a connection may sit idle in one read or write.
const int io_timeout_seconds = 10;

// Reads errno, so nothing that may change it should run between the failed call and this one.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("fakesite: " + what + ": " + std::strerror(errno));
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

std::uint16_t bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) fail("getsockname");
  return ntohs(address.sin_port);
}

// A read that exceeds the limit fails, and the stream then reports it as the end of the input, so
// a stalled client cannot hold its thread forever.
void set_io_timeouts(int fd) {
  timeval limit{};
  limit.tv_sec = io_timeout_seconds;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

}  // namespace

// State shared by the acceptor, the connection threads and the public calls. The descriptors, mode
// and port are set before the acceptor starts and are then read without the mutex.
struct server::impl {
  struct connection {
    int fd = -1;  // -1 once its thread closed it
    std::thread worker;
  };

  security mode;
  int listener = -1;
  int wake = -1;  // eventfd that ends the accept loop
  std::uint16_t port = 0;
  std::thread acceptor;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::map<std::pair<std::string, std::string>, handler> routes;
  handler fallback;
  std::vector<request> received;
  // npos records whole bodies.
  std::size_t body_record_limit = std::string::npos;
  // Zero means reading is not slowed.
  std::size_t pace_bytes = 0;
  std::chrono::milliseconds pace_pause{0};
  bool lower_case_names = false;
  // A list, because each worker keeps a reference to its element while later connections are
  // added. Elements stay until the server is destroyed, so that their threads can be joined.
  std::list<connection> connections;
  // Counts connections, including those that never deliver a request, so it can exceed the size of
  // received.
  std::size_t accepted = 0;

  void accept_loop();
  void serve(connection& c);
  reply answer(const request& r);
  void send(stream& out, const reply& r, bool head_only);
  // Sleeps for `pause` unless the server stops first; false when it stops.
  bool wait(std::chrono::milliseconds pause);
  void close_connection(connection& c);
};

void server::impl::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listener, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    set_io_timeouts(fd);
    std::lock_guard<std::mutex> lock(mutex);
    if (pace_bytes > 0) {
      // At least 4096 bytes: a pace of 100 asks for 4096, a pace of 10000 for 10000.
      const int small = static_cast<int>(std::max<std::size_t>(pace_bytes, 4096));
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    // Tested under the mutex the destructor holds while it shuts the sockets down, so a connection
    // is either in the list by then or turned away here.
    if (stopping) {
      ::close(fd);
      return;
    }
    ++accepted;
    connections.emplace_back();
    connection& c = connections.back();
    // Set before the thread starts, because serve reads it at once without the mutex.
    c.fd = fd;
    c.worker = std::thread([this, &c] { serve(c); });
  }
}

void server::impl::serve(connection& c) {
  {
    // The inner block destroys the stream, and with it the TLS session, before close_connection
    // closes the descriptor beneath it.
    stream io(c.fd, mode == security::tls ? tls_server_context() : nullptr);
    {
      std::lock_guard<std::mutex> lock(mutex);
      io.set_pace(pace_bytes, pace_pause);
    }
    // A failed handshake or an unreadable request skips to the close: nothing is recorded and no
    // reply is sent.
    if (!io.secure() || io.handshake()) {
      if (std::optional<request> r = read_request(io)) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          // The body is copied only as far as it is recorded.
          std::string body = std::move(r->body);
          // The body was moved out first, so this copies the rest of the request without it. With
          // a limit of 10, a body of 1000 bytes is recorded as its first 10, while the handler
          // still gets all 1000.
          received.push_back(*r);
          received.back().body.assign(body, 0, std::min(body.size(), body_record_limit));
          r->body = std::move(body);
        }
        // Sent before the handler runs, so wait_for_requests can return while the reply is still
        // to come.
        changed.notify_all();
        reply answer_given = answer(*r);
        {
          std::lock_guard<std::mutex> lock(mutex);
          answer_given.lower_case_names = answer_given.lower_case_names || lower_case_names;
        }
        send(io, answer_given, r->method == "HEAD");
      }
    }
  }
  close_connection(c);
}

// Picks the handler for the exact method and path, then one registered for the path with an empty
// method, then the fallback. With none of them the reply is a 404.
reply server::impl::answer(const request& r) {
  handler chosen;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = routes.find({r.method, r.path});
    if (found == routes.end()) found = routes.find({std::string(), r.path});
    if (found != routes.end()) {
      // Copied so that it runs without the mutex: a handler may then call the server's own methods
      // without a deadlock. Handlers for different connections can run at the same time and must
      // guard what they share.
      chosen = found->second;
    } else {
      chosen = fallback;
    }
  }
  if (!chosen) return reply::text("no handler for " + r.method + " " + r.path, 404);
  try {
    return chosen(r);
  } catch (const std::exception& e) {
    return reply::text(std::string("handler failed: ") + e.what(), 500);
  }
}

// Writes the reply in pieces, with pauses between them, and gives up when the server stops, a
// write fails or the cut is reached. Only a reply that went out whole reaches close_notify.
void server::impl::send(stream& out, const reply& r, bool head_only) {
  if (!wait(r.delay) || r.drop) return;
  // Without a cut the budget is npos, too large to run out.
  std::size_t budget = r.cut_after.value_or(std::string::npos);
  // Sends what the budget allows; false once the connection failed or a cut ended it.
  const auto put = [&out, &budget](const char* data, std::size_t size) {
    // With a cut after 10 and a head of 40 bytes, 10 are written, the budget falls to 0 and the
    // result is false. A cut that equals the full length still counts as a cut.
    size = std::min(budget, size);
    if (!out.write_all(data, size)) return false;
    budget -= size;
    return budget > 0;  // 0: cut, close without ending the session politely
  };
  if (r.raw || r.frame == reply::framing::chunked) {
    const std::vector<std::string> pieces = reply_pieces(r, head_only);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // Pieces 0 and 1 go out back to back; the pause comes before piece 2 and later ones, as it
      // does between body slices in the other branch.
      if (i > 1 && !wait(r.pace)) return;
      if (!put(pieces[i].data(), pieces[i].size())) return;
    }
  } else {
    // The body goes out from where it lies, in the same pieces, uncopied.
    const std::string head = reply_pieces(r, true).front();
    if (!put(head.data(), head.size())) return;
    const std::string& body = r.content();
    // A chunk size of 0 sends the body in one slice. A body of 10 with chunk size 4 goes out as 4,
    // 4 and 2 bytes. An empty body makes the step 0, but the loop is then not entered.
    const std::size_t step = r.chunk_size > 0 ? r.chunk_size : body.size();
    for (std::size_t at = 0; !head_only && at < body.size(); at += step) {
      if (at > 0 && !wait(r.pace)) return;
      if (!put(body.data() + at, std::min(step, body.size() - at))) return;
    }
  }
  out.close_notify();
}

bool server::impl::wait(std::chrono::milliseconds pause) {
  std::unique_lock<std::mutex> lock(mutex);
  // New requests notify the same variable; the predicate makes the wait go on through them.
  return !changed.wait_for(lock, pause, [this] { return stopping; });
}

// Closes and marks the descriptor under the mutex, so the destructor cannot shut down a number
// that the system has already given to another file.
void server::impl::close_connection(connection& c) {
  std::lock_guard<std::mutex> lock(mutex);
  ::shutdown(c.fd, SHUT_RDWR);
  ::close(c.fd);
  c.fd = -1;
}

server::server(security mode) : impl_(new impl) {
  // TLS writes go through the library without MSG_NOSIGNAL, so a client that hangs up would
  // otherwise kill the process. The setting is process-wide and outlasts the server.
  std::signal(SIGPIPE, SIG_IGN);
  impl_->mode = mode;
  if (mode == security::tls) tls_server_context();  // fail here, not on a connection

  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (impl_->listener < 0) fail("socket");
  const sockaddr_in address = loopback(0);
  if (::bind(impl_->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(impl_->listener, 64) != 0) {
    // Closing the socket may change errno, which fail still has to report.
    const int saved = errno;
    ::close(impl_->listener);
    errno = saved;
    fail("bind/listen");
  }
  impl_->port = bound_port(impl_->listener);
  impl_->wake = ::eventfd(0, EFD_CLOEXEC);
  if (impl_->wake < 0) {
    ::close(impl_->listener);
    fail("eventfd");
  }
  impl_->acceptor = std::thread([this] { impl_->accept_loop(); });
}

// Shutting the sockets down frees threads blocked in reads and writes, the notification ends
// pauses, and the eventfd ends the poll. The mutex is released before the joins, because the
// workers take it to finish, and the acceptor is joined first so that the list no longer grows.
server::~server() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    for (impl::connection& c : impl_->connections) {
      if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
    }
  }
  impl_->changed.notify_all();
  const std::uint64_t one = 1;
  if (::write(impl_->wake, &one, sizeof one) < 0) {
    // The accept loop also ends on the closed listener below.
  }
  impl_->acceptor.join();
  for (impl::connection& c : impl_->connections) c.worker.join();
  ::close(impl_->listener);
  ::close(impl_->wake);
}

std::uint16_t server::port() const { return impl_->port; }

std::string server::base_url() const {
  return std::string(impl_->mode == security::tls ? "https" : "http") + "://127.0.0.1:" +
         std::to_string(impl_->port);
}

std::string server::url(const std::string& target) const { return base_url() + target; }

// Replaces an earlier handler for the same method and path.
void server::on(const std::string& method, const std::string& path, handler h) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->routes[{method, path}] = std::move(h);
}

void server::on(const std::string& method, const std::string& path, reply r) {
  // The handler keeps its own copy of the reply and returns a fresh copy for each request.
  on(method, path, [r](const request&) { return r; });
}

void server::on_any(handler h) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->fallback = std::move(h);
}

void server::on_any(reply r) {
  on_any([r](const request&) { return r; });
}

std::vector<request> server::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

std::size_t server::request_count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received.size();
}

// Returns a copy, which stays valid after clear_requests or further traffic.
request server::last_request() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (impl_->received.empty()) throw std::logic_error("fakesite: no request received");
  return impl_->received.back();
}

// Counts the requests held now, so clear_requests starts the count again.
bool server::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout,
                                 [this, count] { return impl_->received.size() >= count; });
}

void server::record_bodies_up_to(std::size_t limit) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->body_record_limit = limit;
}

// Applies to connections whose threads start afterwards; serve copies the values into the stream
// once.
void server::pace_reading(std::size_t bytes, std::chrono::milliseconds pause) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->pace_bytes = bytes;
  impl_->pace_pause = pause;
  // The window a connection opens with comes from the listener's buffer: a
  // small one there keeps a slow reader's window small from the start, so
  // the sender's bytes flow at the reading pace instead of stalling behind a
  // window that first took far more than the reader asks for.
  if (bytes > 0) {
    const int small = static_cast<int>(std::max<std::size_t>(bytes, 4096));
    ::setsockopt(impl_->listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
}

void server::lower_case_head_names(bool lower) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->lower_case_names = lower;
}

void server::clear_requests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->received.clear();
}

std::size_t server::connection_count() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->accepted;
}

// Each successful call keeps one more descriptor and port in use.
std::uint16_t closed_port() {
  // A socket that is bound but never listens refuses every connection, and
  // holding it keeps any other socket off the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("socket");
  const sockaddr_in address = loopback(0);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    fail("bind");
  }
  return bound_port(fd);  // the descriptor stays open until the process ends
}

}  // namespace fakesite
