// ReplyXml: a reply body of the transfer site read as an XML document, and the
// element texts the protocols look up by path ("Result/Error/Id": the document
// element, then children by name).
//
// The body is taken by its length (reply buffers are not terminated). A body
// that is not well-formed XML gives a document without elements: every lookup
// then finds nothing.
//
// Thread safety: one thread per object.
#pragma once

#include "platform/xmldom/document.h"

#include <string>
#include <vector>

namespace tarvex {

class ReplyXml {
 public:
  ReplyXml(const char* bytes, int length);

  // True when the path selects an element; text becomes the first one's text.
  bool Find(const std::string& path, std::string& text) const;
  // Every element the path selects, in document order.
  std::vector<platform::xml::element> Select(const std::string& path) const;

 private:
  platform::xml::document document_;
};

// An error of a reply: the text of codePath, followed by ":" and the text of
// messagePath when that is present too. False, text unchanged, without codePath.
bool ReplyErrorText(const ReplyXml& reply, const std::string& codePath,
                    const std::string& messagePath, std::string& text);

}  // namespace tarvex
