/*
 * Builds the path of a user's list file from an escaped user name and saves the text of an
 * unreadable list beside it. The escaping works on one character at a time and goes through UTF-8.
 */
#include "client/transfer/list_files.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"

#include <cstring>

namespace qel {

std::wstring escape_file_name(const std::wstring& user_name) {
  static const char hex[] = "0123456789ABCDEF";
  std::wstring escaped;
  for (wchar_t c : user_name) {
    // Covers the control characters below 0x20, 0x7f and 0x80 to 0x9f; U+0085, for example,
    // becomes %C2%85.
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    // "%" is escaped too, so that different names stay different: "a/b" gives "a%2Fb", while a
    // literal "a%2Fb" gives "a%252Fb".
    if (!control && c != L'/' && c != L'%') {
      escaped += c;
      continue;
    }
    for (unsigned char byte : wide_to_utf8(std::wstring(1, c))) {
      escaped += L'%';
      escaped += static_cast<wchar_t>(hex[byte >> 4]);
      escaped += static_cast<wchar_t>(hex[byte & 0xf]);
    }
    if (c == 0) escaped += L"%00";  // the conversion stops at a NUL
  }
  return escaped;
}

boost::filesystem::path user_list_file(const std::wstring& user_name, const std::wstring& list_name) {
  return platform::to_path(app_data_folder()) / platform::to_path(escape_file_name(user_name) + list_name);
}

bool keep_unreadable_list(const boost::filesystem::path& file, const std::string& text) {
  boost::filesystem::path kept = file;
  // Appends to the whole name, so anndownload.xml is kept as anndownload.xml.broken.
  kept += ".broken";
  if (platform::replace_file(kept.string(), text, platform::ordinary_file_mode)) {
    BOOST_LOG_SEV(log::instance(), log::warning) << file.string() << " cannot be read; its text is kept in " << kept.string();
    return true;
  }
  BOOST_LOG_SEV(log::instance(), log::error) << file.string() << " cannot be read and cannot be kept in " << kept.string()
                                             << ": " << std::strerror(errno);
  return false;
}

}  // namespace qel
