/*
 * Converts between the text of upload.xml and the binding's objects. Reading first builds a DOM
 * document and checks its size values, and only then lets the binding create the list; writing
 * returns a string and leaves the file to the caller.
 */
#include "client/transfer/upload_list.h"

#include "client/transfer/list_document.h"
#include "client/transfer/list_files.h"

#include <cstdlib>
#include <sstream>

namespace qel {

namespace {

const char* const list_id = "upload.xml";

// Whether the text is an xs:float: a decimal number with an optional exponent,
// or INF, -INF, NaN (surrounding blanks allowed).
bool is_float(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  const std::string number = text.substr(first, last - first + 1);
  if (number == "INF" || number == "+INF" || number == "-INF" || number == "NaN") return true;
  // strtod alone would also take hexadecimal such as 0x1A or the word infinity; this filter rules
  // them out first.
  if (number.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  std::strtod(number.c_str(), &end);
  // The number must be used up to its end: for "1.5e" strtod stops behind 1.5, so the text is
  // refused.
  return end == number.c_str() + number.size();
}

}  // namespace

std::unique_ptr<upload_xml::Uploads> parse_upload_list(const std::string& text) {
  const xml_schema::dom::unique_ptr<xercesc::DOMDocument> document = parse_list_document(text, list_id);
  for (const std::string& size : element_texts(*document, u"size"))
    if (!is_float(size)) refuse_list_number(list_id, size);
  // The binding does not validate against the schema here, so the loop above has to refuse bad
  // sizes beforehand.
  return upload_xml::uploads_(*document, xml_schema::flags::dont_validate | xml_schema::flags::dont_initialize);
}

std::string serialize_upload_list(const upload_xml::Uploads& list) {
  std::ostringstream bytes;
  upload_xml::uploads_(bytes, list, xml_schema::namespace_infomap(), "UTF-8", xml_schema::flags::dont_initialize);
  return bytes.str();
}

boost::filesystem::path upload_list_file(const std::wstring& display_name) {
  return user_list_file(display_name, L"upload.xml");
}

}  // namespace qel
