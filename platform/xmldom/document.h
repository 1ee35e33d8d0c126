// platform::xml::document: a whole XML document held as a DOM tree, loaded from
// a file or a string, searched by paths of element names, changed, and written
// as UTF-8 text. Built on Xerces-C's DOM.
//
// Loading never throws: a file or text that is missing, unreadable or not
// well-formed leaves an empty document (no elements), and the result says
// which. External entities and DTDs are never fetched.
//
// A caller that writes a large document after each small change can keep the
// text of each child of one element (split_content) and serialise again only
// the children it changed (text_of).
//
// Thread safety: one thread at a time per document (the owner's lock); any
// number of documents may be used on different threads at once.
#pragma once

#include "platform/xmldom/element.h"

#include <memory>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace platform {
namespace xml {

enum class load_result { loaded, missing, unreadable, malformed };

// One child node of an element with its text as to_string() writes it; `node`
// is null when the child is not an element (white space, a comment).
struct child_text {
  element node;
  std::string text;
};

// The document's text cut around the content of one of its elements:
//   to_string() == before + ">" + the children's texts + end_tag + after,
// or, when the element has no children, before + "/>" + after (it is then
// written as an empty-element tag).
struct content_split {
  std::string before;  // up to the element's start tag, without its closing '>'
  std::string end_tag;  // "</name>"
  std::string after;
  std::vector<child_text> children;
};

class document {
 public:
  document();  // empty
  ~document();
  document(const document&) = delete;
  document& operator=(const document&) = delete;

  load_result load_file(const std::string& path);
  // True when the text is well-formed; otherwise the document is left empty.
  bool load_string(const std::string& text);

  // The document as UTF-8, opening with the declaration
  // <?xml version="1.0" encoding="UTF-8"?> and a line feed, without indentation.
  std::string to_string() const;
  // The element's text as to_string() writes it within the document.
  std::string text_of(element node) const;
  // Cuts to_string() around the content of parent, an element of this
  // document. The tree is the same afterwards (its children are taken out and
  // put back meanwhile). False, with split unspecified, when the text does not
  // join again as content_split says, or parent is not of this document.
  bool split_content(element parent, content_split& split);

  bool empty() const;
  element root() const;

  // The elements at the end of a path of names from the document, as
  // "Root/History/Task": the root element, when named so, then its children of
  // the next name, and so on; in document order.
  std::vector<element> select(const std::string& path) const;

  // A new element of the document, not yet in the tree.
  element create_element(const std::string& name);

 private:
  void reset(XERCES_CPP_NAMESPACE::DOMDocument* replacement);

  XERCES_CPP_NAMESPACE::DOMDocument* dom_ = nullptr;
};

}  // namespace xml
}  // namespace platform
