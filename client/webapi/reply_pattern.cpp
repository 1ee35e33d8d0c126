#include "client/webapi/reply_pattern.h"

#include <boost/regex.hpp>

namespace qel {

bool is_api_reply(const char* text) {
  // Perl syntax: "." outside brackets matches line ends too; "\n" is a real
  // line feed in the pattern, not an escape for the regex library.
  static const boost::regex pattern(
      "<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?>\n*<(root).*>[.\n]*</(\\1)>",
      boost::regex::perl);
  return boost::regex_search(text, pattern);
}

}  // namespace qel
