// crack_url of the WinHTTP stand-in.
#include "platform/winhttp/winhttp.h"

#include "platform/winhttp/last_error.h"

#include <cwctype>

namespace platform {
namespace winhttp {

namespace {

// Both texts must end together: "http" does not match "https", because b still has a character
// left.
bool same_nocase(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return i == a.size() && !b[i];
}

// Reads a decimal port; false unless it is 1 to 5 digits up to 65535.
bool parse_port(const std::wstring& text, std::uint16_t& port) {
  // Five digits give at most 99999, so value cannot overflow before the range check. Leading zeros
  // are accepted: "00080" is 80. port is written only on success.
  if (text.empty() || text.size() > 5) return false;
  unsigned long value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<unsigned long>(c - L'0');
  }
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// Fills out piece by piece and may leave it half filled on an error; crack_url clears it then.
int crack(const std::wstring& url, std::size_t buffer_chars, url_components& out) {
  const std::size_t colon = url.find(L"://");
  if (colon == std::wstring::npos || colon == 0) return error_invalid_url;
  const std::wstring scheme = url.substr(0, colon);
  if (same_nocase(scheme, L"http")) {
    out.scheme = scheme_http;
    out.port = default_http_port;
  } else if (same_nocase(scheme, L"https")) {
    out.scheme = scheme_https;
    out.port = default_https_port;
  } else {
    return error_unrecognized_scheme;
  }

  const std::size_t authority_start = colon + 3;
  std::size_t authority_end = url.find_first_of(L"/?#", authority_start);
  if (authority_end == std::wstring::npos) authority_end = url.size();
  std::wstring authority = url.substr(authority_start, authority_end - authority_start);
  // The last "@" is the divider, so "u:p@x@h" leaves "h". This comes before the search for a port,
  // as a password may hold a colon.
  const std::size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);  // user name and password

  std::wstring port_text;
  bool has_port = false;
  // A bracketed IPv6 address contains colons itself, so the port is looked for only after the
  // bracket: "[::1]:8080" gives host "::1" and port 8080.
  if (!authority.empty() && authority[0] == L'[') {
    const std::size_t close = authority.find(L']');
    if (close == std::wstring::npos) return error_invalid_url;
    out.host = authority.substr(1, close - 1);
    const std::wstring rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != L':') return error_invalid_url;
      has_port = true;
      port_text = rest.substr(1);
    }
  } else {
    const std::size_t port_colon = authority.find(L':');
    out.host = authority.substr(0, port_colon);
    if (port_colon != std::wstring::npos) {
      has_port = true;
      port_text = authority.substr(port_colon + 1);
    }
  }
  if (out.host.empty()) return error_invalid_url;
  if (has_port && !port_text.empty() && !parse_port(port_text, out.port)) {
    return error_invalid_url;
  }

  const std::size_t extra_start = url.find_first_of(L"?#", authority_end);
  out.path = url.substr(authority_end, extra_start == std::wstring::npos
                                           ? std::wstring::npos
                                           : extra_start - authority_end);
  out.extra = extra_start == std::wstring::npos ? std::wstring() : url.substr(extra_start);

  // Equality fails too, since the terminating NUL needs a place: a buffer of 10 takes 9
  // characters.
  if (out.host.size() >= buffer_chars || out.path.size() >= buffer_chars ||
      out.extra.size() >= buffer_chars) {
    return error_insufficient_buffer;
  }
  return error_success;
}

}  // namespace

bool crack_url(const std::wstring& url, unsigned flags, std::size_t buffer_chars,
               url_components& out) {
  out = url_components();
  if ((flags & ~crack_escape) != 0) return fail(error_invalid_parameter);
  const int error = crack(url, buffer_chars, out);
  if (error) {
    // The caller gets empty components on failure, not the parts that crack had already filled in.
    out = url_components();
    return fail(error);
  }
  succeed();
  return true;
}

}  // namespace winhttp
}  // namespace platform
