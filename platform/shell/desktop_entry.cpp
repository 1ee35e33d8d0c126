#include "platform/shell/desktop_entry.h"

#include "platform/files/replace_file.h"

#include <boost/filesystem/operations.hpp>


#include <cerrno>

namespace platform {
namespace shell {

namespace fs = boost::filesystem;

namespace {

bool has_control(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// A string value: a backslash is the one character the file format escapes
// (control characters are refused before).
std::string string_value(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string exec_word(const fs::path& program) {
  // Inside double quotes '"', '`', '$' and '\' take a backslash; '%' is
  // doubled, as field codes begin with it. The string-value rule then
  // doubles every backslash, escapes included.
  std::string quoted = "\"";
  for (char c : program.string()) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return string_value(quoted + "\"");
}

int write_desktop_entry(const fs::path& file, const desktop_entry& entry) {
  for (const std::string& text : {entry.name, entry.comment, entry.program.string(), entry.folder.string()})
    if (has_control(text)) return EINVAL;

  const std::string bytes = "[Desktop Entry]\nType=Application\nName=" + string_value(entry.name) +
                            "\nComment=" + string_value(entry.comment) + "\nExec=" + exec_word(entry.program) +
                            "\nPath=" + string_value(entry.folder.string()) + "\n";
  if (file.has_parent_path()) {
    boost::system::error_code failure;
    fs::create_directories(file.parent_path(), failure);
    if (failure) return failure.value();
  }
  return replace_file(file.string(), bytes, 0644) ? 0 : errno;
}

}  // namespace shell
}  // namespace platform
