/*
 * Turns the text of a list into a DOM tree, reads texts out of such a tree, and reports a bad
 * document or a bad number with the same exception type, so a caller needs one handler for both.
 */
#include "client/transfer/list_document.h"

#include "client/core/text.h"
#include "platform/codepage/utf16.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xsd/cxx/tree/error-handler.hxx>
#include <xsd/cxx/tree/exceptions.hxx>
#include <xsd/cxx/tree/elements.hxx>
#include <xsd/cxx/xml/dom/parsing-source.hxx>

namespace qel {

xsd::cxx::xml::dom::unique_ptr<xercesc::DOMDocument> parse_list_document(const std::string& text,
                                                                        const char* list_id) {
  xsd::cxx::tree::error_handler<char> errors;
  // The source reads the caller's buffer in place, which works because parsing ends before this
  // function returns.
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), list_id);
  xsd::cxx::xml::dom::unique_ptr<xercesc::DOMDocument> document(xsd::cxx::xml::dom::parse<char>(
      source, errors, xsd::cxx::tree::properties<char>(), xsd::cxx::xml::dom::dont_validate));
  // The handler only collects errors during the parse. It is asked before the null test so that
  // malformed text is reported with its diagnostics, not with an empty exception.
  errors.throw_if_failed<xsd::cxx::tree::parsing<char>>();
  if (!document) throw xsd::cxx::tree::parsing<char>();
  return document;
}

void refuse_list_number(const char* list_id, const std::string& text) {
  xsd::cxx::tree::diagnostics<char> diagnostics;
  diagnostics.push_back(xsd::cxx::tree::error<char>(xsd::cxx::tree::severity::error, list_id, 0, 0,
                                                    "\"" + text + "\" is not a number of the list"));
  throw xsd::cxx::tree::parsing<char>(diagnostics);
}

std::vector<std::string> element_texts(const xercesc::DOMDocument& document, const char16_t* name) {
  std::vector<std::string> texts;
  const xercesc::DOMNodeList* found = document.getElementsByTagName(name);
  // A null node list gives an empty result, the same as no match.
  for (XMLSize_t i = 0; found && i < found->getLength(); ++i)
    texts.push_back(wide_to_utf8(platform::utf16_to_wide(found->item(i)->getTextContent())));
  return texts;
}

}  // namespace qel
