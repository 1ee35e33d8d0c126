#include "platform/xmldom/element.h"

#include "platform/xmldom/xerces_text.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLString.hpp>

namespace platform {
namespace xml {

namespace x = xercesc;

namespace {

bool named(const x::DOMNode* node, const std::u16string& name) {
  return node->getNodeType() == x::DOMNode::ELEMENT_NODE && name == node->getNodeName();
}

// Appends the text of the node's descendants, as the DOM's text content is
// made, but without the library's copy in the document's own heap, which
// would stay there until the document goes.
void append_text(const x::DOMNode* node, std::u16string& text) {
  for (const x::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    switch (child->getNodeType()) {
      case x::DOMNode::TEXT_NODE:
      case x::DOMNode::CDATA_SECTION_NODE:
        text += child->getNodeValue();
        break;
      case x::DOMNode::ELEMENT_NODE:
      case x::DOMNode::ENTITY_REFERENCE_NODE:
        append_text(child, text);
        break;
      default:  // comments and processing instructions hold no text
        break;
    }
  }
}

// Control characters that XML 1.0 does not allow; they are single bytes in UTF-8.
bool allowed_in_xml(unsigned char byte) { return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r'; }

}  // namespace

std::string element::name() const { return node_ ? from_xml(node_->getTagName()) : std::string(); }

element element::first_child(const std::string& name) const {
  if (!node_) return element();
  const std::u16string wanted = to_xml(name);
  for (x::DOMNode* child = node_->getFirstChild(); child; child = child->getNextSibling())
    if (named(child, wanted)) return element(static_cast<x::DOMElement*>(child));
  return element();
}

std::vector<element> element::children(const std::string& name) const {
  std::vector<element> found;
  if (!node_) return found;
  const std::u16string wanted = to_xml(name);
  for (x::DOMNode* child = node_->getFirstChild(); child; child = child->getNextSibling())
    if (named(child, wanted)) found.emplace_back(static_cast<x::DOMElement*>(child));
  return found;
}

std::string element::text() const {
  if (!node_) return std::string();
  std::u16string text;
  append_text(node_, text);
  return from_xml(text.c_str());
}

void element::set_text(const std::string& text) {
  if (!node_) return;
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (allowed_in_xml(static_cast<unsigned char>(c))) clean += c;
  while (x::DOMNode* child = node_->getFirstChild()) node_->removeChild(child)->release();
  if (!clean.empty()) node_->appendChild(node_->getOwnerDocument()->createTextNode(to_xml(clean).c_str()));
}

void element::append(element child) {
  if (node_ && child.node_) node_->appendChild(child.node_);
}

bool element::remove(element child) {
  if (!node_ || !child.node_ || child.node_->getParentNode() != node_) return false;
  node_->removeChild(child.node_)->release();
  return true;
}

}  // namespace xml
}  // namespace platform
