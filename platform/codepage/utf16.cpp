/*
 * Re-encodes between UTF-16, wide and UTF-8 through Boost.Locale, one call each.
 */
#include "platform/codepage/utf16.h"

#include <boost/locale/encoding_utf.hpp>

namespace platform {

namespace conv = boost::locale::conv;

std::wstring utf16_to_wide(const char16_t* text) {
  // The pointer form of utf_to_utf scans for the terminator, so null must stop here.
  if (!text) return std::wstring();
  return conv::utf_to_utf<wchar_t>(text, conv::skip);
}

std::u16string wide_to_utf16(const std::wstring& text) {
  return conv::utf_to_utf<char16_t>(text.c_str(), conv::skip);
}

std::string utf16_to_utf8(const char16_t* text) {
  if (!text) return std::string();
  return conv::utf_to_utf<char>(text, conv::skip);
}

}  // namespace platform
