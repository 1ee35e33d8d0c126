/*
 * Prepares a video's title and format for use in a file name. Lengths are counted in UTF-8 bytes,
 * not characters.
 */
#include "client/transfer/joined_name.h"

#include "client/core/text.h"

#include <boost/regex.hpp>

namespace qel {

std::string clean_title(const std::wstring& title) {
  static const boost::wregex removed(L"[/\"><*?:|\\x00-\\x1f\\x7f-\\x9f]+");
  return wide_to_utf8(boost::regex_replace(title, removed, L""));
}

bool is_plain_format(const std::string& format) {
  if (format.empty() || format.size() > 8) return false;
  for (char c : format) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) return false;
  }
  return true;
}

std::string numbered_title(const std::string& title, const std::string& format, int number) {
  const std::string suffix = number > 1 ? " (" + std::to_string(number) + ")" : "";
  // The 1 stands for the dot before the format. For "mp4" and number 2, the suffix " (2)" takes 4
  // bytes and the fixed part is 4 + 1 + 3 = 8.
  const std::size_t fixed = suffix.size() + 1 + format.size();
  // The test avoids unsigned wrap-around when the fixed part alone fills the limit; the title is
  // then dropped.
  std::size_t keep = fixed >= max_file_name_bytes ? 0 : max_file_name_bytes - fixed;
  if (keep < title.size()) {
    // Step back over continuation bytes to the start of a character.
    while (keep > 0 && (static_cast<unsigned char>(title[keep]) & 0xC0) == 0x80) --keep;
  } else {
    keep = title.size();
  }
  return title.substr(0, keep) + suffix;
}

}  // namespace qel
