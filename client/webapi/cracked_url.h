// qel::cracked_url: the parts of a URL the HTTP session sends to, taken apart
// by the platform's URL cracker.
//
// Host, path and query are each limited to 255 characters. A URL the cracker
// rejects (too long a part, an unknown scheme, malformed) prints
// "Error:WinHttpCrackUrl failed!" on standard output and leaves scheme 0,
// port 0 and empty texts, so the exchange fails at its first step.
//
// Thread safety: a plain value.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

struct cracked_url {
  explicit cracked_url(const std::wstring& url);

  // What goes on the request line: the path with its query.
  std::wstring object_name() const { return path + query; }

  int scheme = 0;          // 1 http, 2 https, 0 when the URL was rejected
  std::wstring host;
  std::uint16_t port = 0;  // as given, else the scheme's default
  std::wstring path;
  std::wstring query;      // "?..." as written, "" when none; a fragment is dropped
};

}  // namespace qel
