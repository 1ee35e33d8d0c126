/*
 * Builds Xerces-C parsers that are closed to outside resources, and reads elements and their text
 * from the trees they make. Text lookup goes through element lookup, so a null parent and a
 * missing element both end as an empty string. Serialising goes the other way and turns one node
 * back into text.
 */
#include "client/webapi/dom_reading.h"

#include "platform/codepage/utf16.h"

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>

namespace qel {

namespace x = xercesc;

namespace {

// Bounds the expansion of entities declared inside a reply; shared read-only
// by every parser. The site's replies declare no entities (character and the
// predefined references do not count), so a small bound costs them nothing.
struct entity_limit : x::SecurityManager {
  entity_limit() { setEntityExpansionLimit(1000); }
};

x::SecurityManager& entity_limits() {
  // The parser configuration keeps just a pointer to this object, so it is static to outlive the
  // parsers that use it.
  static entity_limit limits;
  return limits;
}

struct release_deleter {
  template <typename T>
  void operator()(T* object) const {
    // Xerces-C DOM objects are given back with release(), not with delete.
    object->release();
  }
};

}  // namespace

void create_dom_parser(x::DOMImplementation*& implementation, x::DOMLSParser*& parser) {
  implementation = x::DOMImplementationRegistry::getDOMImplementation(u"LS");
  parser = static_cast<x::DOMImplementationLS*>(implementation)
               ->createLSParser(x::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr,
                                x::XMLPlatformUtils::fgMemoryManager, nullptr);
  x::DOMConfiguration* config = parser->getDomConfig();
  for (const XMLCh* name :
       {x::XMLUni::fgDOMValidate, x::XMLUni::fgDOMNamespaces, x::XMLUni::fgDOMDatatypeNormalization}) {
    // Setting a parameter the implementation does not support throws a DOMException, so each one
    // is asked about first.
    if (config->canSetParameter(name, true)) config->setParameter(name, true);
  }
  forbid_outside_resources(*config);
}

void forbid_outside_resources(x::DOMConfiguration& config) {
  config.setParameter(x::XMLUni::fgXercesLoadExternalDTD, false);
  // No resolver is installed here, so without this setting Xerces-C would fall back on its default
  // one and open the file or URL an entity names.
  config.setParameter(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
  config.setParameter(x::XMLUni::fgXercesSecurityManager, &entity_limits());
}

x::DOMNode* find_first_element(const x::DOMElement* element, const std::wstring& name) {
  if (!element) return nullptr;
  const std::u16string tag = platform::wide_to_utf16(name);
  const x::DOMNodeList* found = element->getElementsByTagName(tag.c_str());
  // item(0) of an empty list is null, which covers the case of no match without a length check.
  return found ? found->item(0) : nullptr;
}

std::wstring get_node_text(const x::DOMElement* element, const std::wstring& name) {
  const x::DOMNode* found = find_first_element(element, name);
  if (!found) return std::wstring();
  // (The debugger trace of the element's name is a no-op here.)
  return platform::utf16_to_wide(found->getTextContent());
}

std::string serialize_node(x::DOMImplementation* implementation, const x::DOMNode* node) {
  auto* ls = static_cast<x::DOMImplementationLS*>(implementation);
  x::MemBufFormatTarget target(1023);
  // Declared after the target, so the serializer and output are released before the buffer they
  // write to goes away.
  std::unique_ptr<x::DOMLSSerializer, release_deleter> serializer(ls->createLSSerializer());
  std::unique_ptr<x::DOMLSOutput, release_deleter> output(ls->createLSOutput());
  output->setEncoding(u"utf-8");
  output->setByteStream(&target);
  serializer->write(node, output.get());
  // The raw buffer ends with a NUL and UTF-8 XML text holds none inside, so the C-string
  // constructor takes the whole output.
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()));
}

}  // namespace qel
