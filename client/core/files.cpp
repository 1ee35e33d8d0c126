/*
 * Measures and reads files and builds the client's folder and file paths. Wide names pass through
 * platform::to_path before they reach the file system. The size and read helpers turn failure into
 * 0 or an empty string, which a caller cannot tell from an empty file, while app_data_folder lets
 * Boost's exceptions through.
 */
#include "client/core/files.h"

#include "client/core/log.h"
#include "platform/folders/folders.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <iterator>
#include <vector>

namespace qel {

namespace fs = boost::filesystem;

double file_size_mb(const std::wstring& path) {
  boost::system::error_code ec;
  const fs::path file = platform::to_path(path);
  if (!fs::is_regular_file(file, ec)) return 0.0;
  const boost::uintmax_t size = fs::file_size(file, ec);
  if (ec) return 0.0;
  // 1,572,864 bytes give 1.5.
  return static_cast<double>(size) / 1048576.0;
}

std::string read_file(const std::wstring& path) {
  std::ifstream in(platform::to_path(path).string(), std::ios::in | std::ios::binary);
  if (in.bad()) {
    BOOST_LOG(log::instance()) << platform::to_path(path).string() << "读取错误";
    return std::string();
  }
  if (!in) return std::string();
  std::string raw;
  try {
    raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // Opened but not readable, such as a folder: the stream throws from its
    // buffer whatever its exception mask says.
    BOOST_LOG(log::instance()) << platform::to_path(path).string() << "读取错误";
    return std::string();
  }

  // Text-mode read: CR LF becomes LF.
  std::string text;
  text.reserve(raw.size());
  // Only a CR directly before an LF is dropped: "a\r\r\nb" becomes "a\r\nb", and a CR at the very
  // end stays.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

std::wstring app_data_folder() {
  const fs::path folder = platform::temp_folder() / "Orvane";
  // If another process makes the folder between the two calls, create_directory returns false for
  // the existing directory and does not throw.
  if (!fs::exists(folder)) fs::create_directory(folder);
  return platform::from_path(folder);
}

boost::filesystem::path program_relative(const std::wstring& table_path) {
  std::vector<std::wstring> parts;
  // A leading backslash yields an empty first part: "\Skin_EN\config.xml" splits into "",
  // "Skin_EN" and "config.xml".
  boost::split(parts, table_path, boost::is_any_of(L"\\"));
  boost::filesystem::path file = platform::program_folder();
  for (const std::wstring& part : parts)
    if (!part.empty()) file /= platform::to_path(part);
  return file;
}

}  // namespace qel
