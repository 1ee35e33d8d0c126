/*
 * Turns the text of download.xml into the binding's list object and back. Reading parses the text
 * to a DOM, checks its numbers and only then builds the object; text that is refused is put aside
 * before the error travels on. Writing serializes in memory and then replaces the file, and a
 * failure of either step leaves as an io_error.
 */
#include "client/transfer/download_list.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/transfer/list_document.h"
#include "client/transfer/list_files.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"

#include <boost/filesystem/exception.hpp>
#include <xercesc/dom/DOMDocument.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace qel {

namespace {

const std::wstring list_name = L"download.xml";
const char* const list_id = "download.xml";

// Whether the text is an integer (surrounding blanks allowed) within [low, high].
bool is_integer(const std::string& text, long long low, long long high) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  const std::string digits = text.substr(first, last - first + 1);
  std::size_t at = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
  // Refuses a lone sign, where `at` equals the size, and anything but digits after the sign.
  if (at == digits.size() || digits.find_first_not_of("0123456789", at) != std::string::npos) return false;
  // strtoll does not clear errno, so an old ERANGE would refuse a good number. Without the errno
  // test, 9223372036854775808 would come back as the largest value and pass as a size.
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), nullptr, 10);
  return errno != ERANGE && value >= low && value <= high;
}

// The binding's runtime reads a number that is not one as an unspecified
// value; the list's numbers are checked first, and refused as a parse error.
void check_numbers(const xercesc::DOMDocument& document) {
  struct number_element {
    const char16_t* name;
    long long low;
    long long high;
  };
  // 2147483648 passes as a size but is refused as a count or a duration.
  const number_element numbers[] = {
      {u"size", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
      {u"count", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
      {u"duration", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const number_element& number : numbers) {
    for (const std::string& text : element_texts(document, number.name))
      if (!is_integer(text, number.low, number.high)) refuse_list_number(list_id, text);
  }
}

}  // namespace

std::unique_ptr<download_xml::downloads> parse_download_list(const std::string& text) {
  const xml_schema::dom::unique_ptr<xercesc::DOMDocument> document = parse_list_document(text, list_id);
  check_numbers(*document);
  // dont_initialize keeps the binding from starting and stopping Xerces itself; the runtime must
  // already be up for the document above.
  return download_xml::downloads_(*document, xml_schema::flags::dont_validate | xml_schema::flags::dont_initialize);
}

std::unique_ptr<download_xml::downloads> read_download_list(const std::wstring& user_name) {
  const boost::filesystem::path file = user_list_file(user_name, list_name);
  const std::string text = read_file(platform::from_path(file));
  // Empty text is not well-formed XML, so it is taken as an empty list before the parser can
  // refuse it.
  if (text.empty()) return std::unique_ptr<download_xml::downloads>(new download_xml::downloads());
  try {
    return parse_download_list(text);
  } catch (const xml_schema::exception&) {
    // Done before the rethrow, because the controller goes on with an empty list and its next
    // write replaces the file.
    keep_unreadable_list(file, text);
    throw;
  }
}

void write_download_list(const download_xml::downloads& list, const std::wstring& user_name) {
  std::ostringstream bytes;
  try {
    download_xml::downloads_(bytes, list, xml_schema::namespace_infomap(), "UTF-8",
                             xml_schema::flags::dont_initialize);
  } catch (const xml_schema::serialization&) {
    QEL_THROW(io_error, 0, "序列化失败,返回码无意义");
  }
  boost::filesystem::path file;
  int error = 0;
  try {
    file = user_list_file(user_name, list_name);
    // errno is taken at once, before another call can change it.
    if (!platform::replace_file(file.string(), bytes.str(), platform::ordinary_file_mode)) error = errno;
  } catch (const boost::filesystem::filesystem_error& failure) {
    error = failure.code().value();
  }
  if (error) {
    BOOST_LOG_SEV(log::instance(), log::error) << "download_controler::__update_storage--->写文件失败";
    BOOST_LOG_SEV(log::instance(), log::error) << file.string() << ": " << std::strerror(error);
    QEL_THROW(io_error, 0, "更新下载存储文件失败,返回码无意义");
  }
}

}  // namespace qel
