/*
 * Turns the bytes of one connection into a request, and a reply into the byte strings to send.
 * read_request puts one reader on the stack and hands it from the head to the body, so body bytes
 * that arrived with the head stay buffered for the body step. The parsing helpers report failure
 * as false, which read_request turns into an empty optional. reply_pieces is the opposite
 * direction and does no input or output itself; the caller sends what it returns.
 */
#include "tests/fakesite/wire.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace fakesite {

namespace {

// Limits the unconsumed bytes while a marker is sought. It is tested between reads, so the buffer
// may pass it by up to one read block.
const std::size_t max_head = 64 * 1024;
// 1 GiB, applied to a Content-Length value and to the running total of a chunked body.
const std::size_t max_body = 1024u * 1024u * 1024u;

// Bytes read from the connection and not yet consumed.
class reader {
 public:
  explicit reader(stream& s) : stream_(s) {}

  // The first byte of the stream, or NUL when it ended at once.
  char first() {
    // Peeks without consuming, so the byte is still there when the head is taken.
    if (buffer_.size() == consumed_ && !more()) return '\0';
    return buffer_[consumed_];
  }

  // Reads until `marker` is buffered; returns its end offset, or npos.
  std::size_t fill_until(const std::string& marker, std::size_t limit) {
    for (;;) {
      // Searches again from consumed_ after each read, so a marker split across two reads, such as
      // "\r\n\r" and then "\n", is still found.
      const std::size_t at = buffer_.find(marker, consumed_);
      if (at != std::string::npos) return at + marker.size();
      if (buffer_.size() - consumed_ > limit || !more()) return std::string::npos;
    }
  }

  // Makes count unconsumed bytes available for take. On false the stream ended early and what did
  // arrive stays buffered.
  bool fill(std::size_t count) {
    // Consumed bytes are not erased from buffer_, so the capacity needed includes them.
    if (buffer_.size() - consumed_ < count) buffer_.reserve(consumed_ + count);
    while (buffer_.size() - consumed_ < count) {
      if (!more()) return false;
    }
    return true;
  }

  // end is an absolute offset into buffer_, as fill_until returns it, not a length.
  std::string take_until(std::size_t end) {
    std::string out = buffer_.substr(consumed_, end - consumed_);
    consumed_ = end;
    return out;
  }

  // Call fill(count) first: this does not read, and it moves consumed_ by count whatever is
  // buffered.
  std::string take(std::size_t count) { return take_until(consumed_ + count); }

  // Exactly count bytes into out: the buffered ones, then the rest read
  // straight into out (large bodies pass through no other buffer).
  bool take_exactly(std::size_t count, std::string& out) {
    // With 3000 bytes buffered and a count of 100000, 3000 are copied and the other 97000 are read
    // in place.
    const std::size_t buffered = std::min(count, buffer_.size() - consumed_);
    out.resize(count);
    std::memcpy(&out[0], buffer_.data() + consumed_, buffered);
    consumed_ += buffered;
    for (std::size_t have = buffered; have < count;) {
      const std::size_t got = stream_.read_some(&out[have], count - have);
      if (got == 0) return false;
      have += got;
    }
    return true;
  }

 private:
  bool more() {
    char block[16 * 1024];
    const std::size_t got = stream_.read_some(block, sizeof block);
    if (got == 0) return false;
    buffer_.append(block, got);
    return true;
  }

  // Borrowed, so the stream must outlive the reader.
  stream& stream_;
  std::string buffer_;
  std::size_t consumed_ = 0;
};

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Expects a head that ends in a blank line, as read_request cuts it. "GET /a?b=1 HTTP/1.1" gives
// target "/a?b=1", path "/a" and query "b=1".
bool parse_head(const std::string& head, request& out) {
  std::size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  const auto sp1 = line.find(' ');
  const auto sp2 = line.find(' ', sp1 == std::string::npos ? sp1 : sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  out.method = line.substr(0, sp1);
  out.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  out.version = line.substr(sp2 + 1);
  if (out.method.empty() || out.target.empty() || out.version.compare(0, 5, "HTTP/") != 0) {
    return false;
  }
  const auto question = out.target.find('?');
  // Without a question mark the offset is npos and substr takes the whole target.
  out.path = out.target.substr(0, question);
  out.query = question == std::string::npos ? std::string() : out.target.substr(question + 1);

  std::size_t pos = line_end + 2;
  while (pos < head.size()) {
    line_end = head.find("\r\n", pos);
    if (line_end == pos) break;  // the blank line
    const std::string field = head.substr(pos, line_end - pos);
    // Splits at the first colon, so "Host: a:80" keeps "a:80" as its value. Repeated fields stay
    // separate entries in order of arrival.
    const auto colon = field.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    out.headers.push_back({field.substr(0, colon), trim(field.substr(colon + 1))});
    pos = line_end + 2;
  }
  return true;
}

// Only value is folded to lower case, so token must be passed in lower case.
bool contains_token(std::string value, const std::string& token) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value.find(token) != std::string::npos;
}

// Appends decoded chunks to body: "5\r\nhello\r\n0\r\n\r\n" yields "hello". Trailer fields are
// read and dropped.
bool read_chunked(reader& in, std::string& body) {
  for (;;) {
    const std::size_t line_end = in.fill_until("\r\n", 1024);
    if (line_end == std::string::npos) return false;
    const std::string line = in.take_until(line_end);
    char* end = nullptr;
    const unsigned long long size = std::strtoull(line.c_str(), &end, 16);
    // Parsing stops at the first character that is not a hex digit, so "5;x=y" means 5, while a
    // line with no digits is refused. Subtracting from max_body avoids the overflow that adding
    // size to the total could cause.
    if (end == line.c_str() || size > max_body - body.size()) return false;
    if (size == 0) break;
    // The two extra bytes are the line break after the data, so both takes below find their bytes
    // buffered.
    if (!in.fill(size + 2)) return false;
    body += in.take(size);
    if (in.take(2) != "\r\n") return false;
  }
  // Trailer lines up to the blank line.
  for (;;) {
    const std::size_t line_end = in.fill_until("\r\n", max_head);
    if (line_end == std::string::npos) return false;
    if (in.take_until(line_end) == "\r\n") return true;
  }
}

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads as many elements of b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Bytes buffered beyond this request go away with the reader, so a connection carries one request,
// in line with the "Connection: close" that reply_pieces adds by default.
std::optional<request> read_request(stream& connection) {
  reader in(connection);
  // Every method starts with a capital letter; anything else is not HTTP
  // (a TLS hello, say) and will never end in a blank line.
  const char first = in.first();
  if (first < 'A' || first > 'Z') return std::nullopt;
  const std::size_t head_end = in.fill_until("\r\n\r\n", max_head);
  if (head_end == std::string::npos) return std::nullopt;
  request r;
  r.tls = connection.secure();
  r.head = in.take_until(head_end);
  if (!parse_head(r.head, r)) return std::nullopt;

  if (contains_token(r.header_value("Expect"), "100-continue")) {
    // Must precede the body read: a client waiting for this answer holds its body back, and both
    // sides would wait.
    if (!connection.write_all("HTTP/1.1 100 Continue\r\n\r\n")) return std::nullopt;
  }
  // Chunked coding wins over Content-Length when both are present; with neither, the body stays
  // empty.
  if (contains_token(r.header_value("Transfer-Encoding"), "chunked")) {
    if (!read_chunked(in, r.body)) return std::nullopt;
  } else if (r.has_header("Content-Length")) {
    const std::string text = r.header_value("Content-Length");
    char* end = nullptr;
    const unsigned long long length = std::strtoull(text.c_str(), &end, 10);
    // An empty text needs its own test because strtoull leaves end on the terminator there too.
    // "12x" fails on the leftover "x".
    if (text.empty() || *end != '\0' || length > max_body) return std::nullopt;
    if (!in.take_exactly(length, r.body)) return std::nullopt;
  }
  return r;
}

std::string reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

std::vector<std::string> reply_pieces(const reply& r, bool head_only) {
  if (r.raw) return {*r.raw};

  // Ignores case, so a header set in the reply suppresses the default below, and a reply can state
  // a length that differs from its body.
  auto has = [&r](const char* name) {
    return std::any_of(r.headers.begin(), r.headers.end(),
                       [name](const header& h) { return same_name(h.name, name); });
  };
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " +
                     (r.reason.empty() ? reason_phrase(r.status) : r.reason) + "\r\n";
  const auto line = [&r](std::string name, const std::string& value) {
    if (r.lower_case_names) {
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    return name + ": " + value + "\r\n";
  };
  for (const header& h : r.headers) head += line(h.name, h.value);
  // Added for head_only replies too, which then announce the length of a body that is not sent.
  if (r.frame == reply::framing::length && !has("Content-Length")) {
    head += line("Content-Length", std::to_string(r.content().size()));
  } else if (r.frame == reply::framing::chunked && !has("Transfer-Encoding")) {
    head += line("Transfer-Encoding", "chunked");
  }
  if (!has("Connection")) head += line("Connection", "close");
  head += "\r\n";

  std::vector<std::string> pieces{head};
  if (head_only) return pieces;
  const std::string& body = r.content();
  // A chunk_size of 0 sends the body whole; 10 bytes with a chunk_size of 4 go as 4, 4 and 2.
  const std::size_t step = r.chunk_size > 0 ? r.chunk_size : std::max<std::size_t>(body.size(), 1);
  for (std::size_t at = 0; at < body.size(); at += step) {
    const std::string data = body.substr(at, step);
    if (r.frame == reply::framing::chunked) {
      char size[32];
      // Chunk sizes are hexadecimal: 26 bytes are announced as "1a".
      std::snprintf(size, sizeof size, "%zx\r\n", data.size());
      pieces.push_back(size + data + "\r\n");
    } else {
      pieces.push_back(data);
    }
  }
  // Also sent for an empty body, where it is the sole body piece.
  if (r.frame == reply::framing::chunked) pieces.push_back("0\r\n\r\n");
  return pieces;
}

}  // namespace fakesite
