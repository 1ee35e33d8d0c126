/*
 * Converts C strings between wide and narrow text through the platform's code page functions; the
 * four functions with UTF-8 in their names are built on the same two conversions.
 */
#include "engine/text.h"

#include "platform/codepage/codepage.h"
#include "platform/win32/last_error.h"

namespace tarvex {

std::string WideToAnsi(const wchar_t* text) { return text ? platform::wide_to_ansi(text) : std::string(); }

std::wstring AnsiToWide(const char* text) { return text ? platform::ansi_to_wide(text) : std::wstring(); }

// The narrow encoding is UTF-8, so these are the same conversions.
std::wstring Utf8ToWide(const char* text) { return AnsiToWide(text); }
std::string WideToUtf8(const wchar_t* text) { return WideToAnsi(text); }

std::string AnsiToUtf8(const char* text) { return WideToUtf8(AnsiToWide(text).c_str()); }
std::string Utf8ToAnsi(const char* text) { return WideToAnsi(Utf8ToWide(text).c_str()); }

void AppendPercentEscape(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  // The high four bits pick the first digit, the low four the second: 0xE5 splits into 14 and 5
  // and gives "%E5".
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0f];
}

std::string GetLastErrorText() {
  std::string text = platform::error_text(platform::last_error());
  // Cut first and trimmed afterwards, so that a line end left at the cut goes too.
  if (text.size() > 259) text.resize(259);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace tarvex
