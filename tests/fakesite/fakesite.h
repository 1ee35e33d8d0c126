// fakesite: a small HTTP/1.1 server on 127.0.0.1 for tests.
//
// A fakesite::server listens on an ephemeral port of 127.0.0.1, plain or TLS,
// and serves each connection on a thread of its own. Tests register handlers
// per method and path (or one catch-all), read back every request the server
// received, and shape each reply: status, head lines, body, framing
// (Content-Length, chunked, or ended by closing), a delay before it, a pause
// between its pieces, a cut after a number of bytes, or raw bytes sent as they
// are (corrupt replies). Every reply ends by closing the connection.
//
//   fakesite::server site;                                  // plain HTTP
//   site.on("POST", "/api/login", fakesite::reply::text("<root/>"));
//   site.on("GET", "/img", [](const fakesite::request& r) {
//     return fakesite::reply::text("query was " + r.query);
//   });
//   ... client talks to site.url("/api/login") ...
//   EXPECT_EQ(site.requests().at(0).body, "a=1");
//
//   fakesite::server secure(fakesite::server::security::tls);  // HTTPS
//   ... the client trusts fakesite::ca_file() ...
//
// A handler that throws gives a 500 reply with the exception's text. A path
// that has no handler and no catch-all gets a 404. A request that arrives in
// broken form (bad head, body cut short, not HTTP at all such as a TLS hello
// on the plain listener) is not recorded and gets no reply.
//
// Threads: the server's own threads run the handlers, so a handler must only
// touch data that is safe to share (capture by value, or guard it). Every
// other member may be called from any thread. The destructor stops the
// server: it ends delays at once, closes every connection and joins every
// thread. Starting a server ignores SIGPIPE in the process (a client may close
// its end while a reply is being sent).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fakesite {

struct header {
  std::string name;
  std::string value;
};

// One request as the server received it.
struct request {
  std::string method;             // "GET", "POST", ...
  std::string target;             // as on the request line: path and query
  std::string path;               // target up to the first '?'
  std::string query;              // target after the first '?' ("" when none)
  std::string version;            // "HTTP/1.1"
  std::vector<header> headers;    // in the order received, names as sent
  std::string head;               // the exact head bytes, blank line included
  std::string body;               // the body (de-chunked when it came chunked)
  bool tls = false;               // came over the TLS listener

  // Value of the first head line with this name (any case), "" when none.
  std::string header_value(const std::string& name) const;
  bool has_header(const std::string& name) const;
  // How many head lines carry this name (any case).
  std::size_t header_count(const std::string& name) const;
};

// How the server answers one request.
struct reply {
  enum class framing {
    length,   // "Content-Length: n" (unless headers already hold one)
    chunked,  // "Transfer-Encoding: chunked", chunks of chunk_size bytes
    close     // no length: the body ends when the server closes
  };

  int status = 200;
  std::string reason;                  // "" gives the usual phrase of status
  std::vector<header> headers;         // extra head lines, sent in order
  std::string body;
  // A body shared with whoever made it, sent instead of body when set: large
  // bodies are sent as they are, never copied per reply.
  std::shared_ptr<const std::string> shared_body;
  framing frame = framing::length;
  std::size_t chunk_size = 0;          // chunked: bytes per chunk, 0 = one chunk
  std::chrono::milliseconds delay{0};  // wait before the first byte
  std::chrono::milliseconds pace{0};   // wait between pieces of body (chunk_size each)
  std::optional<std::size_t> cut_after;  // close after this many bytes of the reply
  std::optional<std::string> raw;      // send these bytes instead of a built reply
  bool drop = false;                   // close at once without any reply
  bool lower_case_names = false;       // head line names in lower case, as some servers send them

  // A 200 (or the given status) reply with a text body.
  static reply text(std::string body, int status = 200);
  // A 200 reply whose body is shared, not copied.
  static reply shared(std::shared_ptr<const std::string> body);
  // A redirect to location (a 302 unless another status is given).
  static reply redirect(const std::string& location, int status = 302);
  // A reply whose body is `size` bytes of pattern(size).
  static reply of_size(std::size_t size);
  // A reply that is exactly these bytes, however broken.
  static reply raw_bytes(std::string bytes);
  // No reply: the connection is closed once the request was read.
  static reply hang_up();

  // The body that is sent: *shared_body when set, else body.
  const std::string& content() const { return shared_body ? *shared_body : body; }

  // Adds a head line; returns *this so calls chain.
  reply& with_header(std::string name, std::string value);
};

using handler = std::function<reply(const request&)>;

class server {
 public:
  enum class security { plain, tls };

  // Listens on 127.0.0.1 at an ephemeral port and starts serving.
  // Throws std::runtime_error when the listener cannot be set up.
  explicit server(security mode = security::plain);
  ~server();
  server(const server&) = delete;
  server& operator=(const server&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  std::string base_url() const;
  // base_url() followed by target ("/a/b?x=1").
  std::string url(const std::string& target) const;

  // Answers requests of this method ("" for any method) and path (the
  // target without its query). Registering a method and path again replaces
  // the earlier handler.
  void on(const std::string& method, const std::string& path, handler h);
  void on(const std::string& method, const std::string& path, reply r);
  // Answers every request that no other handler takes.
  void on_any(handler h);
  void on_any(reply r);

  // Every request received so far, oldest first.
  std::vector<request> requests() const;
  std::size_t request_count() const;
  // The newest request; throws std::logic_error when there is none.
  request last_request() const;
  // Waits until at least `count` requests came in; false on time-out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  void clear_requests();
  // Records at most limit bytes of each later request's body (handlers still
  // get the whole body); for servers that take large uploads.
  void record_bodies_up_to(std::size_t limit);
  // Later connections are read at most `bytes` at a time with `pause` after
  // each read, through a small receive buffer, so that a client's sending
  // trickles; zero bytes reads at full speed again (through the small
  // buffer, once one was set).
  void pace_reading(std::size_t bytes, std::chrono::milliseconds pause);
  // Later replies (raw ones excepted) name their head lines in lower case
  // ("content-length", "location"), as HTTP allows and some servers do.
  void lower_case_head_names(bool lower);

  // Connections accepted so far (a refused or broken request counts too).
  std::size_t connection_count() const;

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

// PEM file of the certificate authority that signed the TLS listener's
// certificate (made once per process, in the temporary folder). Clients
// trust the TLS listener by trusting this file; the certificate names
// 127.0.0.1 and localhost.
const std::string& ca_file();

// `size` bytes of a fixed, non-repeating-looking pattern, so that a test can
// tell a reordered or truncated body from the right one.
std::string pattern(std::size_t size);

// A port of 127.0.0.1 that refuses every connection: it stays bound, never
// listening, until the process ends, so no other socket can take it.
std::uint16_t closed_port();

}  // namespace fakesite
