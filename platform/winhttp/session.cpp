// The handle calls of the WinHTTP stand-in: sessions, connections, requests,
// the handle table and the thread's last error.
#include "platform/winhttp/winhttp.h"

#include "platform/winhttp/last_error.h"
#include "platform/winhttp/transfer.h"

#include "platform/codepage/codepage.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
namespace winhttp {

// Base of whatever a handle points to. The virtual destructor lets the table destroy an object of
// any kind, and makes the dynamic_cast in object_of possible.
struct handle_object {
  virtual ~handle_object() = default;
};

namespace {

using cancel_flag = std::shared_ptr<std::atomic<bool>>;

// What connect() hands on to a connection. The agent and limits are copied, so a later
// set_timeouts leaves existing connections as they are; the cancel flag is shared, so
// cancel_requests also reaches connections and requests made before it.
struct session_object : handle_object {
  std::string agent;  // UTF-8
  time_limits limits;
  cancel_flag cancelled = std::make_shared<std::atomic<bool>>(false);
};

// Holds copies and a share of the flag, with no pointer to its session, so it goes on working
// after the session's handle is closed. A request stands apart from its connection in the same
// way.
struct connection_object : handle_object {
  std::string agent;
  time_limits limits;
  cancel_flag cancelled;
  std::string host;  // UTF-8
  std::uint16_t port = 0;
};

struct request_object : handle_object {
  // The stage only moves forward: send_request sets sent, receive_response sets answered. Headers
  // may be added only while opened, and the body is read only once answered.
  enum class stage { opened, sent, answered };
  stage state = stage::opened;
  transfer_request exchange;       // filled in step by step until sent
  bool host_known = true;          // false: the host name can never resolve
  std::unique_ptr<transfer> live;  // from send_request on

  bool cancelled() const { return *exchange.cancelled; }
};

std::mutex table_lock;
// Owns the live objects, each keyed by its own address, so a handle can be looked up and found
// unknown without being dereferenced.
std::unordered_map<handle_object*, std::unique_ptr<handle_object>>& table() {
  static std::unordered_map<handle_object*, std::unique_ptr<handle_object>> live;
  return live;
}

std::mutex trust_lock;
std::string trusted_file;

bool is_token_char(unsigned char c) {
  return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool is_token(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

// A name a resolver could know: letters, digits, "-", ".", "_", bytes of a
// non-ASCII name, and ":" of an IPv6 address.
bool is_host_name(const std::string& host) {
  for (unsigned char c : host) {
    if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == ':' || c >= 0x80)) {
      return false;
    }
  }
  return !host.empty();
}

// The object name as it goes on the request line: UTF-8, with the bytes that
// cannot stand there percent-escaped; existing "%" escapes are kept.
std::string request_target(const std::wstring& object_name) {
  static const char hex[] = "0123456789ABCDEF";
  const std::string bytes = wide_to_ansi(object_name);
  std::string out;
  // An empty name becomes "/", and "a b" becomes "/a%20b".
  if (bytes.empty() || bytes[0] != '/') out += '/';
  for (unsigned char c : bytes) {
    if (c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}#", c) != nullptr) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string request_url(const connection_object& c, bool secure, const std::string& target) {
  const std::uint16_t port =
      c.port != default_port ? c.port : (secure ? default_https_port : default_http_port);
  const bool ipv6 = c.host.find(':') != std::string::npos;
  return std::string(secure ? "https://" : "http://") + (ipv6 ? "[" + c.host + "]" : c.host) +
         ":" + std::to_string(port) + target;
}

// Splits "A: 1\r\nB: 2\r\n" into its lines; false on a malformed line.
bool split_head_lines(const std::string& text, std::vector<std::string>& lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its line end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    // The name before the colon must be a token, so a missing name or a space before the colon is
    // refused. A "\r" left inside the line is refused too, since only one at its end was taken
    // off.
    if (colon == std::string::npos || !is_token(line.substr(0, colon)) ||
        line.find('\r') != std::string::npos) {
      return false;
    }
    lines.push_back(line);
  }
  return true;
}

bool valid_limit(int ms) { return ms >= -1; }
// Both -1 and 0 are stored as 0; valid_limit has already refused anything below -1.
int limit_of(int ms) { return ms < 0 ? 0 : ms; }

handle register_handle(std::unique_ptr<handle_object> object) {
  // The address is taken before the move below, which leaves object empty.
  handle h = object.get();
  std::lock_guard<std::mutex> lock(table_lock);
  table().emplace(h, std::move(object));
  return h;
}

// Hands the ownership to the caller, so the object is destroyed after table_lock is released and
// its teardown holds up no other handle call.
std::unique_ptr<handle_object> unregister_handle(handle h) {
  std::lock_guard<std::mutex> lock(table_lock);
  auto found = table().find(h);
  if (found == table().end()) return nullptr;
  std::unique_ptr<handle_object> object = std::move(found->second);
  table().erase(found);
  return object;
}

// Finds the object of a handle and checks its kind. An unknown handle sets error_invalid_handle, a
// known one of another kind error_incorrect_handle_type; on null the callers therefore just
// return. The table still owns the object, so the pointer is good only until close_handle.
template <class T>
T* object_of(handle h) {
  std::lock_guard<std::mutex> lock(table_lock);
  auto found = table().find(h);
  if (found == table().end()) {
    fail(error_invalid_handle);
    return nullptr;
  }
  T* object = dynamic_cast<T*>(found->second.get());
  if (!object) fail(error_incorrect_handle_type);
  return object;
}

}  // namespace

std::string trusted_certificates() {
  std::lock_guard<std::mutex> lock(trust_lock);
  return trusted_file;
}

// Only the name is stored here; a file that cannot be read does not show at this call.
void set_trusted_certificates(const std::string& pem_file) {
  std::lock_guard<std::mutex> lock(trust_lock);
  trusted_file = pem_file;
}

handle open(const std::wstring& user_agent) {
  static std::once_flag curl_ready;
  static CURLcode curl_state = CURLE_OK;
  // curl's global set-up has to come before other use of it and is done once per process. The
  // result is kept, so after a failure every later open fails too, with error_internal.
  std::call_once(curl_ready, [] { curl_state = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (curl_state != CURLE_OK) {
    fail(error_internal);
    return nullptr;
  }
  std::unique_ptr<session_object> session(new session_object);
  session->agent = wide_to_ansi(user_agent);
  succeed();
  return register_handle(std::move(session));
}

// Raises the flag shared with all connections and requests that stem from this session. No handle
// call lowers it again, so requests opened later fail as well when sent; to go on, open a new
// session.
bool cancel_requests(handle session) {
  session_object* s = object_of<session_object>(session);
  if (!s) return false;
  *s->cancelled = true;
  succeed();
  return true;
}

bool set_timeouts(handle session, int resolve_ms, int connect_ms, int send_ms, int receive_ms) {
  session_object* s = object_of<session_object>(session);
  if (!s) return false;
  // All four limits are checked before the first is stored, so a refused call changes nothing.
  if (!valid_limit(resolve_ms) || !valid_limit(connect_ms) || !valid_limit(send_ms) ||
      !valid_limit(receive_ms)) {
    return fail(error_invalid_parameter);
  }
  s->limits.resolve = limit_of(resolve_ms);
  s->limits.connect = limit_of(connect_ms);
  s->limits.send = limit_of(send_ms);
  s->limits.receive = limit_of(receive_ms);
  succeed();
  return true;
}

handle connect(handle session, const std::wstring& host, std::uint16_t port) {
  const session_object* s = object_of<session_object>(session);
  if (!s) return nullptr;
  if (host.empty()) {
    fail(error_invalid_url);
    return nullptr;
  }
  std::unique_ptr<connection_object> c(new connection_object);
  c->agent = s->agent;
  c->limits = s->limits;
  c->cancelled = s->cancelled;
  c->host = wide_to_ansi(host);
  c->port = port;
  succeed();
  return register_handle(std::move(c));
}

handle open_request(handle connection, const std::wstring& verb, const std::wstring& object_name,
                    unsigned flags) {
  const connection_object* c = object_of<connection_object>(connection);
  if (!c) return nullptr;
  // An empty verb means GET.
  const std::string method = verb.empty() ? std::string("GET") : wide_to_ansi(verb);
  // flag_secure is the one flag known here; any other bit makes the call fail.
  if (!is_token(method) || (flags & ~flag_secure) != 0) {
    fail(error_invalid_parameter);
    return nullptr;
  }
  std::unique_ptr<request_object> r(new request_object);
  r->exchange.verb = method;
  r->exchange.url = request_url(*c, (flags & flag_secure) != 0, request_target(object_name));
  r->exchange.agent = c->agent;
  r->exchange.limits = c->limits;
  r->exchange.cancelled = c->cancelled;
  // A host name that can never resolve does not fail here: send_request reports it as
  // error_name_not_resolved, the point at which a failed lookup is expected.
  r->host_known = is_host_name(c->host);
  succeed();
  return register_handle(std::move(r));
}

bool add_request_headers(handle request, const std::wstring& headers, unsigned flags) {
  request_object* r = object_of<request_object>(request);
  if (!r) return false;
  if (r->state != request_object::stage::opened) return fail(error_incorrect_handle_state);
  // Collected apart from the request, so one malformed line means that none of the call's headers
  // is added.
  std::vector<std::string> lines;
  if (flags != addreq_flag_add || !split_head_lines(wide_to_ansi(headers), lines)) {
    return fail(error_invalid_parameter);
  }
  r->exchange.headers.insert(r->exchange.headers.end(), lines.begin(), lines.end());
  succeed();
  return true;
}

bool send_request(handle request, const void* body, std::size_t length) {
  request_object* r = object_of<request_object>(request);
  if (!r) return false;
  // Tested before the stage, so a cancelled request reports the cancellation whatever stage it is
  // in.
  if (r->cancelled()) return fail(error_operation_cancelled);
  if (r->state != request_object::stage::opened) return fail(error_incorrect_handle_state);
  if (length > 0 && !body) return fail(error_invalid_parameter);
  if (!r->host_known) return fail(error_name_not_resolved);
  // Copied, so the request does not depend on the caller's buffer afterwards.
  r->exchange.body.assign(static_cast<const char*>(body), length);
  r->live.reset(new transfer(r->exchange));
  // Set before sending, so a failed send uses the request up as well: a second send_request gets
  // error_incorrect_handle_state.
  r->state = request_object::stage::sent;
  const int error = r->live->send();
  if (error) return fail(error);
  succeed();
  return true;
}

bool receive_response(handle request) {
  request_object* r = object_of<request_object>(request);
  if (!r) return false;
  if (r->cancelled()) return fail(error_operation_cancelled);
  if (r->state == request_object::stage::opened) return fail(error_incorrect_handle_state);
  // Only the first successful call reads the head; a repeat succeeds without touching the
  // transfer. After a failure the stage stays at sent, and another call asks the transfer again.
  if (r->state == request_object::stage::sent) {
    const int error = r->live->receive_head();
    if (error) return fail(error);
    r->state = request_object::stage::answered;
  }
  succeed();
  return true;
}

bool query_data_available(handle request, std::size_t& available) {
  // Cleared first, so the early returns below leave 0 and no stale count.
  available = 0;
  request_object* r = object_of<request_object>(request);
  if (!r) return false;
  if (r->cancelled()) return fail(error_operation_cancelled);
  if (r->state != request_object::stage::answered) return fail(error_incorrect_handle_state);
  const int error = r->live->available(available);
  if (error) return fail(error);
  succeed();
  return true;
}

bool read_data(handle request, void* buffer, std::size_t size, std::size_t& read) {
  read = 0;
  request_object* r = object_of<request_object>(request);
  if (!r) return false;
  if (r->cancelled()) return fail(error_operation_cancelled);
  if (r->state != request_object::stage::answered) return fail(error_incorrect_handle_state);
  // A null buffer is accepted only with a size of 0.
  if (size > 0 && !buffer) return fail(error_invalid_parameter);
  const int error = r->live->read(static_cast<char*>(buffer), size, read);
  if (error) return fail(error);
  succeed();
  return true;
}

bool close_handle(handle h) {
  std::unique_ptr<handle_object> object = unregister_handle(h);
  if (!object) return fail(error_invalid_handle);
  // Destroyed before succeed(), so an error number set during the teardown does not outlast the
  // call. Closing a session or connection leaves what was opened from it alive; each handle needs
  // its own close.
  object.reset();
  succeed();
  return true;
}

}  // namespace winhttp
}  // namespace platform
