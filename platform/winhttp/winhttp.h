// The client's HTTP calls, in the shape of the WinHTTP calls it was written
// against, carried by libcurl.
//
// A session (open) holds the user agent and the time-outs; a connection
// (connect) names a host and port; a request (open_request) is one exchange:
// add its head lines, send it, receive the reply head, then read the body.
// Each call blocks until its step is done. A failed call returns null or
// false and sets the calling thread's last error (last_error) to a WinHTTP
// number (below) or a system number.
//
// The platform's defaults hold: connect time-out 60 s, send and receive 30 s
// (a send or receive that makes no progress for that long fails), no resolve
// time-out of our own; redirects followed (at most 10), except from https to
// http, whose reply is returned as it is; POST becomes GET on 301, 302, 303;
// server certificates and names are verified against the system's
// authorities; the proxy comes from the environment (http_proxy, https_proxy,
// no_proxy). HTTP/1.1 only.
//
// Thread safety: different handles may be used on different threads at once.
// One request handle must be used by one thread at a time. The trusted
// authorities are process-wide (set_trusted_certificates).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
namespace winhttp {

// Error numbers a call leaves in last_error().
enum : int {
  error_success = 0,
  error_invalid_handle = 6,
  error_not_enough_memory = 8,
  error_invalid_parameter = 87,
  error_insufficient_buffer = 122,
  error_timeout = 12002,
  error_internal = 12004,
  error_invalid_url = 12005,
  error_unrecognized_scheme = 12006,
  error_name_not_resolved = 12007,
  error_operation_cancelled = 12017,
  error_incorrect_handle_type = 12018,
  error_incorrect_handle_state = 12019,
  error_cannot_connect = 12029,
  error_connection_error = 12030,
  error_invalid_server_response = 12152,
  error_redirect_failed = 12156,
  error_secure_failure = 12175,
};

// Scheme numbers of a cracked URL.
enum : int { scheme_http = 1, scheme_https = 2 };

// Port 0 in connect means the scheme's default port (80, or 443 for a
// secure request).
constexpr std::uint16_t default_port = 0;
constexpr std::uint16_t default_http_port = 80;
constexpr std::uint16_t default_https_port = 443;

// Flags.
enum : unsigned {
  crack_escape = 0x80000000u,      // crack_url: accepted; escapes are kept as written
  flag_secure = 0x00800000u,       // open_request: use TLS
  addreq_flag_add = 0x20000000u,   // add_request_headers: add the lines
};

// A session, connection or request. Null is no handle.
struct handle_object;
using handle = handle_object*;

// The parts of a URL.
struct url_components {
  int scheme = 0;              // scheme_http or scheme_https
  std::wstring host;           // without brackets for an IPv6 address
  std::uint16_t port = 0;      // as given, else the scheme's default
  std::wstring path;           // from the first "/" up to "?" or "#" ("" when none)
  std::wstring extra;          // from "?" or "#" to the end ("" when none)
};

// Opens a session whose requests carry this user agent ("" sends none).
handle open(const std::wstring& user_agent);

// Splits an http or https URL. The user name and password, if any, are
// skipped. Host, path and extra must each fit buffer_chars characters with a
// terminating NUL, else error_insufficient_buffer. An unknown scheme gives
// error_unrecognized_scheme, a malformed URL error_invalid_url.
bool crack_url(const std::wstring& url, unsigned flags, std::size_t buffer_chars,
               url_components& out);

// Names the host and port of later requests; connects nothing yet. An empty
// host gives error_invalid_url.
handle connect(handle session, const std::wstring& host, std::uint16_t port);

// Prepares one request. object_name is the path with its query ("" means
// "/"); characters that cannot go on a request line (blanks, controls,
// non-ASCII) are percent-escaped, "%" escapes are kept. flags: 0 or
// flag_secure.
handle open_request(handle connection, const std::wstring& verb, const std::wstring& object_name,
                    unsigned flags);

// Adds head lines ("Name: value", separated by CR LF) to a request not yet
// sent. flags must hold addreq_flag_add. A line without a name or with a
// stray CR or LF gives error_invalid_parameter.
bool add_request_headers(handle request, const std::wstring& headers, unsigned flags);

// Connects (resolving the name, TLS when asked) and sends the request head
// and the body bytes.
bool send_request(handle request, const void* body, std::size_t length);

// Waits for the reply head, following redirects. After a time-out it may be
// called again, and waits another full period.
bool receive_response(handle request);

// The number of body bytes that can be read now; waits for at least one or
// for the end of the body (then 0).
bool query_data_available(handle request, std::size_t& available);

// Reads at most size body bytes; `read` is 0 at the end of the body.
bool read_data(handle request, void* buffer, std::size_t size, std::size_t& read);

// Closes any handle. Closing a session or connection does not end the
// requests made from it.
bool close_handle(handle h);

// Cancels the requests of this session, from any thread: a call waiting in
// one of them (connecting, sending, receiving, reading) fails within a tenth of
// a second, and every later call of a request of the session fails at once,
// all with error_operation_cancelled. A session stays cancelled; the handles
// must still be closed by their users.
bool cancel_requests(handle session);

// Time-outs of the session's later requests, in milliseconds; 0 or -1 is no
// limit.
bool set_timeouts(handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms);

// The calling thread's error number of its last failed call.
int last_error();

// Trusts the authorities in this PEM file, for every later request of the
// process, instead of the system's; "" goes back to the system's.
void set_trusted_certificates(const std::string& pem_file);

}  // namespace winhttp
}  // namespace platform
