// platform::xml::document: a whole XML document held as a DOM tree, loaded from
// a file or a string, searched by paths of element names, changed, and saved
// as UTF-8. Built on Xerces-C's DOM.
//
// Loading never throws: a file or text that is missing, unreadable or not
// well-formed leaves an empty document (no elements), and the result says
// which. Saving writes the new content beside the file, flushes it to disk and
// renames it over the file, so that a crash never leaves a half-written file
// in its place. External entities and DTDs are never fetched.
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
  // Writes to_string() to path, replacing the file whole; false (with the last
  // error set) when it could not be written, leaving the old file as it was.
  bool save_file(const std::string& path) const;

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
