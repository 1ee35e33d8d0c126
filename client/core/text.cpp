/*
 * The conversions only forward to the platform's code-page helpers; digit grouping edits the
 * caller's string in place, and escaping builds a new one.
 */
#include "client/core/text.h"

#include "platform/codepage/codepage.h"

namespace qel {

std::wstring utf8_to_wide(const std::string& text) { return platform::ansi_to_wide(text); }

std::string wide_to_utf8(const std::wstring& text) { return platform::wide_to_ansi(text); }

std::string utf8_to_gb2312(const std::string& text) {
  return platform::utf8_to_charset(text, "gb2312");
}

std::string gb2312_to_utf8(const std::string& text) { return platform::charset_to_utf8(text, "gb2312"); }

void add_thousands_separators(std::wstring& digits) {
  const std::size_t n = digits.size();
  if (n < 4) return;
  // Inserting from the right keeps the positions on the left valid.
  for (std::size_t i = 1; i <= n / 3; ++i) {
    // For "1234567" n stays 7 while the string grows: commas go in at 4, then at 1, giving
    // "1,234,567". With six digits the second position is 0, and the break avoids a leading comma.
    const std::size_t at = n - 3 * i;
    if (at == 0) break;
    digits.insert(at, 1, L',');
  }
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace qel
