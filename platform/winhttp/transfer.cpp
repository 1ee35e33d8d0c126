/*
 * Carries one HTTP exchange over a curl multi handle that holds a single easy handle. The steps
 * send, receive_head, available and read rely on drive, which pumps curl until the step's
 * condition holds, the transfer ends, progress stalls or the request is cancelled. From inside
 * that pump curl calls on_header, on_body and on_connected, which report through the member fields
 * those conditions read. A redirect starts a new attempt with fresh handles, so only request_ and
 * redirects_ carry over. send must come first, because the later steps use the handles that start
 * creates.
 */
#include "platform/winhttp/transfer.h"

#include "platform/winhttp/winhttp.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

namespace platform {
namespace winhttp {

namespace {

const int max_redirects = 10;
// Longest single wait in curl_multi_poll, so time-outs are checked often.
const int poll_slice_ms = 100;

// strncasecmp stops at the terminating NUL, so a text shorter than the prefix simply does not
// match.
bool starts_with_nocase(const std::string& text, const char* prefix) {
  return ::strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The colon must follow the name directly, so "Content-Type-X: a" does not count as
// "Content-Type". The size test comes first to keep line[length] inside the string.
bool has_line(const std::vector<std::string>& lines, const char* name) {
  const std::size_t length = std::strlen(name);
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.size() > length && line[length] == ':' &&
           ::strncasecmp(line.c_str(), name, length) == 0;
  });
}

// The absolute URL of a reference (a Location value) read against base.
bool resolve_reference(const std::string& base, const std::string& reference, std::string& out) {
  CURLU* url = curl_url();
  if (!url) return false;
  char* resolved = nullptr;
  const bool ok = curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
                  curl_url_set(url, CURLUPART_URL, reference.c_str(),
                               CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
                  curl_url_get(url, CURLUPART_URL, &resolved, 0) == CURLUE_OK;
  if (ok) out = resolved;
  // curl_free accepts null, so the failure paths, where resolved was never set, need no branch of
  // their own. out keeps its old value then.
  curl_free(resolved);
  curl_url_cleanup(url);
  return ok;
}

}  // namespace

int error_for(CURLcode code, bool connected) {
  switch (code) {
    case CURLE_OK:
      return error_success;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Before the connection: the URL's scheme; after it: a reply that is
      // not HTTP/1.x.
      return connected ? error_invalid_server_response : error_unrecognized_scheme;
    case CURLE_URL_MALFORMAT:
      return error_invalid_url;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return error_name_not_resolved;
    case CURLE_COULDNT_CONNECT:
      return error_cannot_connect;
    case CURLE_OPERATION_TIMEDOUT:
      return error_timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
      return error_secure_failure;
    // The connection was made but broke partway: this includes a server that closes without
    // replying and a body shorter than announced.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return error_connection_error;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return error_invalid_server_response;
    case CURLE_TOO_MANY_REDIRECTS:
      return error_redirect_failed;
    case CURLE_OUT_OF_MEMORY:
      return error_not_enough_memory;
    default:
      return error_internal;
  }
}

transfer::transfer(transfer_request request) : request_(std::move(request)) {}

transfer::~transfer() { stop(); }

// The easy handle leaves the multi handle before either is cleaned up, and the header list goes
// last because the easy handle refers to it until then. Nulling the pointers makes a repeated call
// harmless, which start and the destructor depend on.
void transfer::stop() {
  if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
  if (head_lines_) curl_slist_free_all(head_lines_);
  easy_ = nullptr;
  multi_ = nullptr;
  head_lines_ = nullptr;
}

// Begins an attempt from request_ as it now stands and returns once the request is sent or the
// attempt has ended. redirects_ is not reset here, so the redirect limit spans the whole chain.
// After an early return, whatever was allocated stays in the members for the next stop to free.
int transfer::start() {
  stop();
  connected_ = false;
  head_done_ = false;
  ended_ = false;
  result_ = CURLE_OK;
  uploaded_ = 0;
  location_.clear();
  data_.clear();
  consumed_ = 0;

  multi_ = curl_multi_init();
  easy_ = curl_easy_init();
  if (!multi_ || !easy_) return error_not_enough_memory;

  // curl adds lines WinHTTP does not send: an empty value removes them.
  std::vector<std::string> lines = {"Accept:", "Expect:"};
  // CURLOPT_POSTFIELDS makes curl add a form Content-Type of its own; the empty line suppresses
  // it, unless the caller supplied a type.
  if (!has_line(request_.headers, "Content-Type")) lines.push_back("Content-Type:");
  lines.insert(lines.end(), request_.headers.begin(), request_.headers.end());
  for (const std::string& line : lines) {
    // On failure curl_slist_append returns null and leaves the old list intact. Going through
    // grown keeps head_lines_ pointing at that list, so stop can still free it.
    curl_slist* grown = curl_slist_append(head_lines_, line.c_str());
    if (!grown) return error_not_enough_memory;
    head_lines_ = grown;
  }

  CURL* e = easy_;
  curl_easy_setopt(e, CURLOPT_URL, request_.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for its time-outs, which would not suit a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // follow_redirect handles redirects itself, since it applies its own rules on schemes, verbs and
  // the limit.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps a proxy's answer to CONNECT away from on_header, which takes a finished head as the
  // server's reply.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, head_lines_);
  if (!request_.agent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, request_.agent.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.limits.connect));
  const std::string trusted = trusted_certificates();
  if (!trusted.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, trusted.c_str());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &transfer::on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &transfer::on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &transfer::on_connected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, this);

  const std::string& verb = request_.verb;
  // A GET with a body goes to the last branch, where CURLOPT_CUSTOMREQUEST keeps the verb while
  // the body is posted. HEAD needs CURLOPT_NOBODY, or curl would wait for a body that does not
  // come.
  if (verb == "GET" && request_.body.empty()) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (verb == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (verb != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl keeps this pointer instead of copying the bytes, so request_.body must not change while
    // the attempt is driven. follow_redirect clears it only just before start discards the handle.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request_.body.size()));
  }

  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return error_internal;
  // With an empty body the request counts as sent as soon as the connection is up (0 >= 0). A
  // finished reply head counts too, because a server may answer before it has taken the whole
  // body.
  const auto sent = [this] {
    return head_done_ ||
           (connected_ && uploaded_ >= static_cast<curl_off_t>(request_.body.size()));
  };
  const int error = drive(sent, request_.limits.send);
  if (error) return error;
  // Once the request is on the wire, whatever happens next (a server that
  // hangs up at once, say) is the reply's failure, reported by the next step.
  return sent() || !ended_ ? error_success : failure();
}

// Success means that ready() holds or that the transfer ended, so callers must check which. If
// ready() already holds, curl is not touched at all.
int transfer::drive(const std::function<bool()>& ready, int limit_ms) {
  // Each step waits its own full period, as a retried receive expects.
  last_progress_ = clock::now();
  while (!ready() && !ended_) {
    // Checked once a round; as no wait exceeds poll_slice_ms, a cancellation is noticed soon after
    // it is set.
    if (request_.cancelled && *request_.cancelled) return error_operation_cancelled;
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) return error_internal;
    collect_end();
    curl_off_t uploaded = 0;
    // Uploading has no callback here, so a growing byte total is what marks progress while the
    // body is being sent.
    if (curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &uploaded) == CURLE_OK &&
        uploaded > uploaded_) {
      uploaded_ = uploaded;
      last_progress_ = clock::now();
    }
    // Checked again before waiting, because the perform call above may have met the condition and
    // polling would then only add delay.
    if (ready() || ended_) break;

    int wait_ms = poll_slice_ms;
    // Until on_connected has run, the idle limit does not apply and curl's own connect time-out
    // governs.
    if (connected_ && limit_ms > 0) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                            clock::now() - last_progress_).count();
      if (idle >= limit_ms) return error_timeout;
      // Shortens the last wait to what remains of the limit: with a limit of 30000 ms and 29950 ms
      // idle it waits 50 ms, not 100.
      wait_ms = static_cast<int>(std::min<long long>(wait_ms, limit_ms - idle));
    }
    curl_multi_poll(multi_, nullptr, 0, wait_ms, nullptr);
  }
  return error_success;
}

// curl hands out the completion message once, so its result is copied into result_ for later
// calls. Body bytes may still be unread in data_ when ended_ becomes true.
void transfer::collect_end() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
      ended_ = true;
      result_ = message->data.result;
    }
  }
}

int transfer::failure() const {
  if (result_ == CURLE_OK) return error_invalid_server_response;  // ended without a reply head
  return error_for(result_, connected_);
}

int transfer::send() { return start(); }

// Each followed redirect resets head_done_ through start, so the next round waits for the new
// reply's head. A time-out leaves the handles in place, which is why a repeated call can carry on
// with the same attempt.
int transfer::receive_head() {
  for (;;) {
    const int error = drive([this] { return head_done_; }, request_.limits.receive);
    if (error) return error;
    if (!head_done_) return failure();
    bool followed = false;
    const int redirect_error = follow_redirect(followed);
    if (redirect_error || !followed) return redirect_error;
  }
}

// followed is set only when a new attempt was started. Success with followed still false means the
// current reply is the final one, as with a redirect status that has no Location.
int transfer::follow_redirect(bool& followed) {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (!is_redirect(status) || location_.empty()) return error_success;
  std::string target;
  if (!resolve_reference(request_.url, location_, target)) return error_redirect_failed;
  const bool secure_now = starts_with_nocase(request_.url, "https://");
  if (secure_now && starts_with_nocase(target, "http://")) return error_success;  // returned as is
  if (!starts_with_nocase(target, "http://") && !starts_with_nocase(target, "https://")) {
    return error_redirect_failed;
  }
  // The tenth redirect passes (10 > 10 is false) and the eleventh fails.
  if (++redirects_ > max_redirects) return error_redirect_failed;
  // is_redirect has already narrowed the status, so this means 301, 302 and 303. A PUT or DELETE
  // turns into GET here just as a POST does, while 307 and 308 keep verb and body.
  if (status <= 303 && request_.verb != "GET" && request_.verb != "HEAD") {
    request_.verb = "GET";
    request_.body.clear();
  }
  // The new URL also becomes the base for a relative Location in the next reply.
  request_.url = target;
  followed = true;
  return start();
}

// Bytes already buffered are handed out before a failure is reported: if the connection breaks
// after 500 bytes, those are read first and the error comes once data_ is used up. Success with
// nothing buffered means the body has ended.
int transfer::wait_for_body() {
  if (consumed_ < data_.size()) return error_success;
  const int error = drive([this] { return consumed_ < data_.size(); }, request_.limits.receive);
  if (error) return error;
  if (consumed_ < data_.size() || result_ == CURLE_OK) return error_success;
  return error_for(result_, connected_);
}

int transfer::available(std::size_t& count) {
  count = 0;
  const int error = wait_for_body();
  if (!error) count = data_.size() - consumed_;
  return error;
}

// Returns what is buffered and does not wait to fill the buffer: with 10 bytes held, reads of 4
// give 4, 4 and 2. A size of 0 returns at once, so a count of 0 marks the end of the body only for
// a non-zero size.
int transfer::read(char* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (size == 0) return error_success;
  const int error = wait_for_body();
  if (error) return error;
  count = std::min(size, data_.size() - consumed_);
  if (count > 0) std::memcpy(buffer, data_.data() + consumed_, count);
  consumed_ += count;
  // consumed_ moves forward instead of shifting the remaining bytes, and the storage is reset once
  // all of them are read.
  if (consumed_ == data_.size()) {
    data_.clear();
    consumed_ = 0;
  }
  return error_success;
}

// curl passes one complete header line per call, without a terminating NUL, hence the copy by
// length. Returning anything but length would make curl abort the transfer.
std::size_t transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
  transfer* t = static_cast<transfer*>(self);
  const std::size_t length = size * count;
  t->last_progress_ = clock::now();
  const std::string line(data, length);
  if (starts_with_nocase(line, "HTTP/")) t->location_.clear();  // a new head begins
  if (starts_with_nocase(line, "Location:")) {
    // 9 is the length of "Location:". For "Location: /a" with CR LF, first is 10 and last is 11,
    // giving "/a". With an empty value last falls on the colon, before first, and location_ stays
    // as it was.
    const std::size_t first = line.find_first_not_of(" \t", 9);
    const std::size_t last = line.find_last_not_of(" \t\r\n");
    if (first != std::string::npos && last >= first) t->location_ = line.substr(first, last - first + 1);
  }
  // An empty line ends a head, whether it is CR LF or a bare LF.
  if ((length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n')) {
    long status = 0;
    curl_easy_getinfo(t->easy_, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200) t->head_done_ = true;  // 1xx heads are interim
  }
  return length;
}

// Body bytes can arrive while receive_head is still driving, so they collect in data_ until read
// takes them. The body of a followed redirect is dropped when start clears data_.
std::size_t transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
  transfer* t = static_cast<transfer*>(self);
  const std::size_t length = size * count;
  t->last_progress_ = clock::now();
  t->data_.append(data, length);
  return length;
}

// curl calls this once the connection, including any TLS handshake, is ready and before the
// request goes out. The idle limit in drive counts from here.
int transfer::on_connected(void* self, char*, char*, int, int) {
  transfer* t = static_cast<transfer*>(self);
  t->connected_ = true;
  t->last_progress_ = clock::now();
  return CURL_PREREQFUNC_OK;
}

}  // namespace winhttp
}  // namespace platform
