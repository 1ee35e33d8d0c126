#include "client/webapi/reply_frame.h"

#include "client/core/text.h"
#include "client/records/number_text.h"
#include "client/records/status_text.h"
#include "platform/codepage/utf16.h"

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>

#include <memory>

namespace qel {

namespace x = xercesc;

namespace {

struct parser_release {
  void operator()(x::DOMLSParser* parser) const { parser->release(); }
};

// Keeps the first fatal error of a parse: the text is not well-formed XML.
// (The parser's other errors say that no grammar was found, and do not count.)
class fatal_error_record : public x::DOMErrorHandler {
 public:
  bool handleError(const x::DOMError& error) override {
    if (error.getSeverity() != x::DOMError::DOM_SEVERITY_FATAL_ERROR) return true;
    if (message.empty()) message = wide_to_utf8(platform::utf16_to_wide(error.getMessage()));
    if (message.empty()) message = "fatal parse error";
    return false;
  }
  std::string message;
};

}  // namespace

void read_whole_reply(const std::string& text, const std::wstring& top, const reply_reading& read) {
  x::DOMImplementation* implementation = nullptr;
  x::DOMLSParser* made = nullptr;
  create_dom_parser(implementation, made);
  const std::unique_ptr<x::DOMLSParser, parser_release> parser(made);
  fatal_error_record errors;
  parser->getDomConfig()->setParameter(x::XMLUni::fgDOMErrorHandler, static_cast<x::DOMErrorHandler*>(&errors));
  const x::DOMElement* root = nullptr;
  try {
    x::Wrapper4InputSource input(
        new x::MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "mystr(in)"),
        true);
    const x::DOMDocument* document = parser->parse(&input);
    root = document ? document->getDocumentElement() : nullptr;
  } catch (const x::XMLException& e) {
    throw reply_form_error("not XML: " + wide_to_utf8(platform::utf16_to_wide(e.getMessage())));
  } catch (const x::DOMException& e) {
    throw reply_form_error("not XML: " + wide_to_utf8(platform::utf16_to_wide(e.getMessage())));
  }
  if (!errors.message.empty()) throw reply_form_error("not XML: " + errors.message);
  if (!root) throw reply_form_error("not XML: no element");
  const std::wstring name = platform::utf16_to_wide(root->getTagName());
  if (name != top) {
    throw reply_form_error("the top element is \"" + wide_to_utf8(name) + "\", not \"" + wide_to_utf8(top) + "\"");
  }
  try {
    read(*root, *implementation);
  } catch (...) {
    // What was read before the error stays, as read_reply keeps it.
  }
}

void read_reply(const std::string& text, const reply_reading& read) {
  x::DOMImplementation* implementation = nullptr;
  x::DOMLSParser* made = nullptr;
  create_dom_parser(implementation, made);
  // Releasing the parser releases the document it built.
  const std::unique_ptr<x::DOMLSParser, parser_release> parser(made);
  try {
    x::Wrapper4InputSource input(
        new x::MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "mystr(in)"),
        true);
    const x::DOMDocument* document = parser->parse(&input);
    // The top element, also when a comment or document type comes first.
    const x::DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (root) read(*root, *implementation);
  } catch (const x::XMLException&) {
    // A reply that cannot be read yields what was read before the error.
  } catch (const x::DOMException&) {
  } catch (...) {
  }
}

bool read_status(const x::DOMElement& root, bool& status) {
  is_success_status(get_node_text(&root, L"status"), status);
  return status;
}

const x::DOMElement* first_element(const x::DOMElement* element, const std::wstring& name) {
  // Only elements are listed by tag name.
  return static_cast<const x::DOMElement*>(find_first_element(element, name));
}

void read_int(const x::DOMElement& element, const std::wstring& name, int& number) {
  wstring_to_int(get_node_text(&element, name), number);
}

void for_each_child_item(const x::DOMNode* list, x::DOMImplementation& implementation,
                         const std::function<void(const std::string& item)>& take) {
  if (!list) return;
  for (const x::DOMNode* child = list->getFirstChild(); child; child = child->getNextSibling()) {
    // Items are elements; the white space, comments and the like between them are not.
    if (child->getNodeType() != x::DOMNode::ELEMENT_NODE) continue;
    take(serialize_node(&implementation, child));
  }
}

void for_each_data_item(const x::DOMElement& root, x::DOMImplementation& implementation,
                        const std::function<void(const std::string& item)>& take) {
  for_each_child_item(find_first_element(&root, L"data"), implementation, take);
}

}  // namespace qel
