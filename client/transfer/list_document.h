// Reading the transfer controllers' list files (download.xml, upload.xml) into
// a DOM document for their generated bindings, and refusing a number the
// binding's runtime would read as an unspecified value.
//
// Thread safety: reentrant; the XML library must have been initialised
// (qel::startup).
#pragma once

#ifndef XSD_CXX11
#define XSD_CXX11  // as the generated bindings are built
#endif

#include <xercesc/dom/DOMDocument.hpp>
#include <xsd/cxx/config.hxx>
#include <xsd/cxx/xml/dom/auto-ptr.hxx>

#include <string>
#include <vector>

namespace qel {

// The text parsed without validation. Throws xsd::cxx::tree::parsing<char>
// naming list_id when it is not a well-formed document.
xsd::cxx::xml::dom::unique_ptr<xercesc::DOMDocument> parse_list_document(const std::string& text,
                                                                        const char* list_id);

// Throws xsd::cxx::tree::parsing<char>: "\"<text>\" is not a number of the list".
[[noreturn]] void refuse_list_number(const char* list_id, const std::string& text);

// The texts of every element of that name, in document order, as UTF-8.
std::vector<std::string> element_texts(const xercesc::DOMDocument& document, const char16_t* name);

}  // namespace qel
