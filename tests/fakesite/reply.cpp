/*
 * Looks up headers in recorded requests and builds the replies that handlers return. The makers
 * each start from a default reply and set only the fields that select its kind, and with_header
 * returns the same reply so that calls can be chained.
 */
#include "tests/fakesite/fakesite.h"

#include "tests/fakesite/wire.h"

#include <algorithm>
#include <utility>

namespace fakesite {

// The first match wins. A missing header and an empty value both give an empty string; has_header
// tells them apart.
std::string request::header_value(const std::string& name) const {
  for (const header& h : headers) {
    if (same_name(h.name, name)) return h.value;
  }
  return std::string();
}

bool request::has_header(const std::string& name) const { return header_count(name) > 0; }

std::size_t request::header_count(const std::string& name) const {
  return static_cast<std::size_t>(std::count_if(
      headers.begin(), headers.end(), [&name](const header& h) { return same_name(h.name, name); }));
}

reply reply::text(std::string body, int status) {
  reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

reply reply::shared(std::shared_ptr<const std::string> body) {
  reply r;
  r.shared_body = std::move(body);
  return r;
}

reply reply::redirect(const std::string& location, int status) {
  reply r = text("redirected to " + location, status);
  r.headers.push_back({"Location", location});
  return r;
}

reply reply::of_size(std::size_t size) { return text(pattern(size)); }

reply reply::raw_bytes(std::string bytes) {
  reply r;
  r.raw = std::move(bytes);
  return r;
}

reply reply::hang_up() {
  reply r;
  r.drop = true;
  return r;
}

reply& reply::with_header(std::string name, std::string value) {
  headers.push_back({std::move(name), std::move(value)});
  return *this;
}

std::string pattern(std::size_t size) {
  // A linear congruential sequence of printable letters: cheap, fixed, and no
  // short period that would hide a shifted or repeated block.
  std::string out(size, '\0');
  // The fixed seed makes a shorter pattern a prefix of a longer one. Unsigned arithmetic wraps at
  // 32 bits, and the top byte is used because the low bits of such a sequence repeat quickly: a
  // top byte of 200 gives 200 % 26 = 18, the letter s.
  std::uint32_t state = 2463534242u;
  for (char& c : out) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>('a' + (state >> 24) % 26);
  }
  return out;
}

}  // namespace fakesite
