#include "client/transfer/list_files.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "platform/folders/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qel {

std::wstring escape_file_name(const std::wstring& user_name) {
  static const char hex[] = "0123456789ABCDEF";
  std::wstring escaped;
  for (wchar_t c : user_name) {
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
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

bool replace_file(const boost::filesystem::path& file, const std::string& bytes) {
  std::string temp = (file.parent_path() / (file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(&temp[0]);
  if (fd < 0) return false;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  bool done = written == bytes.size() && ::fsync(fd) == 0;
  const int saved = errno;
  done = ::close(fd) == 0 && done;
  if (done && std::rename(temp.c_str(), file.c_str()) == 0) return true;
  const int error = done ? errno : saved;
  ::unlink(temp.c_str());
  errno = error;
  return false;
}

bool keep_unreadable_list(const boost::filesystem::path& file, const std::string& text) {
  boost::filesystem::path kept = file;
  kept += ".broken";
  if (replace_file(kept, text)) {
    BOOST_LOG_SEV(log::instance(), log::warning) << file.string() << " cannot be read; its text is kept in " << kept.string();
    return true;
  }
  BOOST_LOG_SEV(log::instance(), log::error) << file.string() << " cannot be read and cannot be kept in " << kept.string()
                                             << ": " << std::strerror(errno);
  return false;
}

}  // namespace qel
