// platform::xml::element: a handle to one element of a platform::xml::document.
//
// A handle does not own its element; it is valid while the element belongs to
// its document (or, once created, until it is appended or the document goes).
// A default-constructed handle is null and tests false. Texts are UTF-8.
//
// Thread safety: as its document: one thread at a time.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <functional>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace platform {
namespace xml {

class element {
 public:
  element() = default;
  explicit element(XERCES_CPP_NAMESPACE::DOMElement* node) : node_(node) {}

  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const element& other) const { return node_ == other.node_; }

  // Hashes the element, not its content: for keeping handles in hashed containers.
  struct hash {
    std::size_t operator()(const element& e) const { return std::hash<const void*>()(e.node_); }
  };

  std::string name() const;

  // The first child element of that name (case-sensitive), or a null handle.
  element first_child(const std::string& name) const;
  // Every child element of that name, in document order.
  std::vector<element> children(const std::string& name) const;

  // The text of the element and its descendants.
  std::string text() const;
  // Replaces the element's content with the text (an empty text leaves the
  // element empty, written as an empty-element tag); characters that XML 1.0
  // cannot hold (control characters but tab, line feed and carriage return)
  // are left out, so that the saved document always loads again.
  void set_text(const std::string& text);

  // Appends the element as this one's last child.
  void append(element child);
  // Removes a child element of this one and frees it; false when it is not a child.
  bool remove(element child);

  XERCES_CPP_NAMESPACE::DOMElement* node() const { return node_; }

 private:
  XERCES_CPP_NAMESPACE::DOMElement* node_ = nullptr;
};

}  // namespace xml
}  // namespace platform
