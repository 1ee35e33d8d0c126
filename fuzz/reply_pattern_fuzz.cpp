// The reply pattern every queued web-API reply must match, on any text.
#include "client/webapi/reply_pattern.h"

#include <boost/regex/pattern_except.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  try {
    qel::is_api_reply(text.c_str());
  } catch (const boost::regex_error&) {
    // Documented: a reply too complex to search.
  }
  return 0;
}
