// qel::http_session: the client's HTTP, one blocking exchange at a time.
//
// send_request posts a form body and returns the whole reply in memory;
// get_file fetches a URL into a local file. Neither looks at the HTTP status:
// an error page comes back (or is saved) like any other reply. Every failure
// is a qel::io_error whose record carries the platform's error number (or a
// system error number, or 0) and a message naming the failed step.
//
//   boost::shared_ptr<qel::http_session> http = qel::create_http_session();
//   boost::shared_array<char> reply = http->send_request(url, L"a=1&b=2", L"POST");
//   http->get_file(image_url, local_path);
//
// Thread safety: a session runs one operation at a time; operations called
// from several threads wait for each other (a session shared by threads is
// safe, but a long fetch holds up the others: give an activity that must not
// wait a session of its own).
#pragma once

#include "platform/winhttp/winhttp.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include <cstddef>
#include <string>

namespace qel {

// How long a session's exchanges may wait, in milliseconds (0: no limit),
// and whether a reply head that does not come is asked for once more. The
// defaults are the platform's: a thread of its own may wait that long; a
// caller that holds the window waits less (server::sync_call_limits).
struct http_limits {
  int connect_ms = 60000;
  int send_ms = 30000;     // without progress
  int receive_ms = 30000;  // without progress, each time the reply is asked for
  bool ask_reply_twice = true;
};

class http_session {
 public:
  virtual ~http_session() {}

  // One GET of url whose body is written to local_path once it is all in
  // memory: a network failure never leaves a file behind, and a file that
  // cannot be written is removed. Throws qel::io_error.
  virtual void get_file(const std::wstring& url, const std::wstring& local_path) = 0;

  // One request with the verb (callers pass "POST"), the header
  // "Content-type: application/x-www-form-urlencoded" and the body in the
  // ANSI code page (up to its first NUL). Returns the reply bytes followed by
  // a NUL in a 1 MiB block, so a reply holds at most 1,048,575 bytes. Never
  // returns an empty pointer. Throws qel::io_error.
  virtual boost::shared_array<char> send_request(const std::wstring& url, const std::wstring& body,
                                                 const std::wstring& verb) = 0;

  // Ends the session's work, from any thread: an operation in progress throws
  // qel::io_error (platform number 12017, operation cancelled) within a tenth
  // of a second, and so does every later one. An owner that joins a thread
  // using the session calls it first, so the join never waits for a slow
  // server.
  virtual void abort() = 0;
};

// qel::winhttp: the one implementation of qel::http_session (its body is in
// http_session.cpp, the module name its errors carry), over the
// platform's WinHTTP calls (platform/winhttp).
//
// Each operation opens its own connection and request and closes both before
// it returns or throws; the session handle lives as long as the object. The
// object stays usable after a failure.
//
// Thread safety: any thread may call it. send_request keeps its handles in the
// object, so each operation holds the object's lock: operations from several
// threads run one after the other.

class winhttp : public http_session {
 public:
  // The fixed size of send_request's reply block: the reply and its NUL.
  static const std::size_t reply_capacity = 1048576;
  // The user agent of every request.
  static const wchar_t* const user_agent;

  // Opens the session with those limits; throws qel::io_error when it cannot.
  explicit winhttp(const http_limits& limits = http_limits());
  ~winhttp() override;
  winhttp(const winhttp&) = delete;
  winhttp& operator=(const winhttp&) = delete;

  void get_file(const std::wstring& url, const std::wstring& local_path) override;
  boost::shared_array<char> send_request(const std::wstring& url, const std::wstring& body,
                                         const std::wstring& verb) override;
  void abort() override;

 private:
  boost::mutex lock_;  // held for a whole operation
  const bool ask_reply_twice_;
  platform::winhttp::handle session_ = nullptr;
  // The request and connection of the send_request in progress (none between).
  platform::winhttp::handle request_ = nullptr;
  platform::winhttp::handle connection_ = nullptr;
};

// A new session over the platform's HTTP library, owned by the caller.
// Throws qel::io_error when the platform cannot open one.
boost::shared_ptr<http_session> create_http_session(const http_limits& limits = http_limits());

}  // namespace qel
