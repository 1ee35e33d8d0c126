// The DOM machinery of the hand-written reply readers, on Xerces-C:
//   create_dom_parser   a synchronous LS parser that reads no outside resource;
//   find_first_element  the first descendant element of a name;
//   get_node_text       the text of that element;
//   serialize_node      one node written back as UTF-8 text.
//
// The XML library must have been initialised (qel::startup) before any call.
//
// Thread safety: reentrant; a parser and the documents it makes belong to the
// thread that made them.
#pragma once

#include <string>

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMLSParser.hpp>
#include <xercesc/dom/DOMNode.hpp>

namespace qel {

// Makes the "LS" DOM implementation and a synchronous parser from it, with
// validation, namespaces and datatype normalisation on where they can be set.
// Replies come over plain HTTP, so the parser loads no external DTD, resolves
// no external entity and bounds entity expansion. The caller owns the parser
// and releases it.
void create_dom_parser(xercesc::DOMImplementation*& implementation, xercesc::DOMLSParser*& parser);

// Keeps a parser from reading anything but the text it is given: no external
// DTD, no external entity, entity expansion bounded. Every parser of text that
// comes over the network is set up with it.
void forbid_outside_resources(xercesc::DOMConfiguration& config);

// The first descendant element of `element` (never `element` itself), in
// document order, whose tag name is `name`; null when there is none.
xercesc::DOMNode* find_first_element(const xercesc::DOMElement* element, const std::wstring& name);

// The text content (all descendant text, CDATA included) of that element, or
// the empty string when there is none.
std::wstring get_node_text(const xercesc::DOMElement* element, const std::wstring& name);

// The node and its subtree written back as UTF-8 text.
std::string serialize_node(xercesc::DOMImplementation* implementation, const xercesc::DOMNode* node);

}  // namespace qel
