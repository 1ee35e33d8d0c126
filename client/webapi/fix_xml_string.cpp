#include "client/webapi/fix_xml_string.h"

namespace qel {

namespace {

const std::string::size_type none = std::string::npos;

// Where the first start tag of `text` begins (its "<"), past the declaration,
// processing instructions, comments and the document type; npos when there is
// none.
std::string::size_type first_start_tag(const std::string& text) {
  std::string::size_type at = text.find('<');
  while (at != none) {
    if (text.compare(at, 2, "<?") == 0) {
      at = text.find("?>", at);
      if (at != none) at += 2;
    } else if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at);
      if (at != none) at += 3;
    } else if (text.compare(at, 2, "<!") == 0) {
      // A document type, possibly with an internal subset in brackets.
      const std::string::size_type bracket = text.find('[', at);
      const std::string::size_type end = text.find('>', at);
      at = bracket != none && bracket < end ? text.find("]", bracket) : at;
      if (at != none) at = text.find('>', at);
      if (at != none) ++at;
    } else {
      return at;
    }
    if (at != none) at = text.find('<', at);
  }
  return none;
}

// True when a tag name that ends at `at` really ends there.
bool name_ends_at(const std::string& text, std::string::size_type at) {
  if (at >= text.size()) return false;
  const char c = text[at];
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string fix_xml_string::userinfo(const char* reply) const { return replace_root(reply, "root", "userinfo"); }

std::string fix_xml_string::downvideoinfo(const char* reply) const {
  return replace_root(reply, "root", "downvideoinfo");
}

std::string fix_xml_string::replace_root(const char* reply, const std::string& old_name,
                                         const std::string& new_name) const {
  std::string text = reply ? reply : "";
  const std::string::size_type start = first_start_tag(text);
  if (start == none || text.compare(start + 1, old_name.size(), old_name) != 0 ||
      !name_ends_at(text, start + 1 + old_name.size()))
    return text;

  const std::string::size_type start_end = text.find('>', start);
  if (start_end == none) return text;
  const bool empty_element = text[start_end - 1] == '/';

  if (!empty_element) {
    const std::string::size_type end = text.rfind("</" + old_name);
    if (end == none || end < start_end || !name_ends_at(text, end + 2 + old_name.size())) return text;
    text.replace(end + 2, old_name.size(), new_name);  // the later one first: `start` stays valid
  }
  text.replace(start + 1, old_name.size(), new_name);
  return text;
}

}  // namespace qel
