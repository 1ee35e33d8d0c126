// Reads a document the client wrote back through the readers' reading frame,
// for tests of the written documents.
#pragma once

#include "client/webapi/reply_frame.h"
#include "platform/codepage/utf16.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include <string>
#include <vector>

namespace read_back {

// The element children of `node`, in document order.
inline std::vector<const xercesc::DOMElement*> child_elements(const xercesc::DOMNode& node) {
  std::vector<const xercesc::DOMElement*> out;
  for (const xercesc::DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling())
    if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
      out.push_back(static_cast<const xercesc::DOMElement*>(child));
  return out;
}

// The names of those children.
inline std::vector<std::wstring> child_names(const xercesc::DOMNode& node) {
  std::vector<std::wstring> out;
  for (const xercesc::DOMElement* child : child_elements(node))
    out.push_back(platform::utf16_to_wide(child->getTagName()));
  return out;
}

inline std::wstring name_of(const xercesc::DOMElement& element) {
  return platform::utf16_to_wide(element.getTagName());
}

inline std::wstring text_of(const xercesc::DOMNode& node) { return platform::utf16_to_wide(node.getTextContent()); }

// Parses `text` and calls `check` with its top element; fails the test when
// there is none.
template <typename Check>
void top_element(const std::string& text, Check check) {
  bool read = false;
  qel::read_reply(text, [&](const xercesc::DOMElement& root, xercesc::DOMImplementation&) {
    read = true;
    check(root);
  });
  EXPECT_TRUE(read) << "no document in:\n" << text;
}

}  // namespace read_back
