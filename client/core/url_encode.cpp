/*
 * Percent-encodes text byte by byte through one encoder that both entry points share. The narrow
 * one sets the limit to its buffer size less one, leaving room for the NUL, and copies the result
 * out. The wide one converts to narrow text, encodes without a limit and widens the result.
 */
#include "client/core/url_encode.h"

#include "platform/codepage/codepage.h"

#include <cstring>
#include <limits>

namespace qel {

namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '~';
}

// Encodes the bytes into out, stopping before the output would pass limit
// characters; an escape is never cut.
void encode_bytes(const std::string& bytes, bool upper_case, std::size_t limit, std::string& out) {
  const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  // Reading the bytes as unsigned keeps c >> 4 within 0 to 15 for bytes above 0x7f, so it can
  // index digits.
  for (unsigned char c : bytes) {
    if (out.size() >= limit) return;
    if (is_unreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      // With a capacity of 5 the limit is 4: "ab/" ends as "ab", since 2 + 3 exceeds 4.
      if (out.size() + 3 > limit) return;
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0f];
    }
  }
}

}  // namespace

bool url_encode_ansi(const char* text, char* out, int capacity, bool upper_case) {
  if (!text || !out || capacity <= 0) return false;
  if (*text == '\0') {
    out[0] = '\0';
    return false;
  }
  std::string encoded;
  encode_bytes(text, upper_case, static_cast<std::size_t>(capacity) - 1, encoded);
  std::memcpy(out, encoded.data(), encoded.size());
  out[encoded.size()] = '\0';
  return true;
}

std::wstring url_encode(const std::wstring& value) {
  std::string encoded;
  encode_bytes(platform::wide_to_ansi(value), false, std::numeric_limits<std::size_t>::max(),
               encoded);
  return platform::ansi_to_wide(encoded);
}

}  // namespace qel
