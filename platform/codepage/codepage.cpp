/*
 * Boost.Locale does each conversion in skip mode, so malformed input shortens the result instead
 * of throwing; only the ANSI pair cuts at a NUL.
 */
#include "platform/codepage/codepage.h"

#include <boost/locale/encoding.hpp>
#include <boost/locale/encoding_utf.hpp>

namespace platform {

namespace conv = boost::locale::conv;

std::wstring ansi_to_wide(const std::string& text) {
  const std::string head(text.c_str());  // up to the first NUL
  return conv::utf_to_utf<wchar_t>(head, conv::skip);
}

std::string wide_to_ansi(const std::wstring& text) {
  const std::wstring head(text.c_str());
  return conv::utf_to_utf<char>(head, conv::skip);
}

std::string utf8_to_charset(const std::string& text, const std::string& charset) {
  // Skip covers bad characters only: a charset name Boost doesn't know throws
  // invalid_charset_error.
  return conv::from_utf(text, charset, conv::skip);
}

std::string charset_to_utf8(const std::string& text, const std::string& charset) {
  return conv::to_utf<char>(text, charset, conv::skip);
}

}  // namespace platform
