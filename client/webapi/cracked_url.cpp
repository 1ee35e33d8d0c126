/*
 * Splits a URL into the parts a request needs; on rejection the members keep their initial values.
 */
#include "client/webapi/cracked_url.h"

#include "platform/winhttp/winhttp.h"

#include <iostream>

namespace qel {

namespace {
// Room of each part: 255 characters and a NUL.
const std::size_t part_buffer_chars = 256;
}  // namespace

cracked_url::cracked_url(const std::wstring& url) {
  namespace wh = platform::winhttp;
  wh::url_components parts;
  if (!wh::crack_url(url, wh::crack_escape, part_buffer_chars, parts)) {
    std::cout << "Error:WinHttpCrackUrl failed!\n";
    return;
  }
  scheme = parts.scheme;
  host = parts.host;
  port = parts.port;
  path = parts.path;
  // "?a=1#top" becomes "?a=1"; without a "#", find gives npos and substr keeps the whole text.
  query = parts.extra.substr(0, parts.extra.find(L'#'));
}

}  // namespace qel
