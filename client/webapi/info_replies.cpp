#include "client/webapi/info_replies.h"

#include "client/webapi/dom_reading.h"
#include "client/webapi/fix_xml_string.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xsd/cxx/tree/error-handler.hxx>
#include <xsd/cxx/xml/dom/bits/error-handler-proxy.hxx>

namespace qel {

namespace x = xercesc;

namespace {

struct release_deleter {
  template <typename T>
  void operator()(T* object) const {
    object->release();
  }
};

using document_ptr = std::unique_ptr<x::DOMDocument, release_deleter>;

// Parses `text` as the binding runtime does without validation (comments
// dropped, no entity reference nodes, namespaces on), but reading nothing
// outside it. Malformed text throws xml_schema::parsing with the parser's
// diagnostics.
document_ptr parse_reply_document(const std::string& text) {
  x::DOMImplementation* implementation = x::DOMImplementationRegistry::getDOMImplementation(u"LS");
  std::unique_ptr<x::DOMLSParser, release_deleter> parser(
      static_cast<x::DOMImplementationLS*>(implementation)
          ->createLSParser(x::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr));
  x::DOMConfiguration& config = *parser->getDomConfig();
  config.setParameter(x::XMLUni::fgDOMComments, false);
  config.setParameter(x::XMLUni::fgDOMDatatypeNormalization, true);
  config.setParameter(x::XMLUni::fgDOMEntities, false);
  config.setParameter(x::XMLUni::fgDOMNamespaces, true);
  config.setParameter(x::XMLUni::fgDOMElementContentWhitespace, false);
  config.setParameter(x::XMLUni::fgDOMValidate, false);
  config.setParameter(x::XMLUni::fgXercesSchema, false);
  config.setParameter(x::XMLUni::fgXercesUserAdoptsDOMDocument, true);
  forbid_outside_resources(config);

  xsd::cxx::tree::error_handler<char> errors;
  xsd::cxx::xml::dom::bits::error_handler_proxy<char> proxy(errors);
  config.setParameter(x::XMLUni::fgDOMErrorHandler, &proxy);

  x::Wrapper4InputSource input(
      new x::MemBufInputSource(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "reply"), true);
  document_ptr document;
  try {
    document.reset(parser->parse(&input));
  } catch (const x::DOMLSException&) {
    // The error handler has the diagnostics.
  } catch (const x::DOMException&) {
    // The document refused what the text declares (an XML version other than
    // 1.0 or 1.1): as malformed as any other reply that cannot be read.
    throw xml_schema::parsing();
  }
  errors.throw_if_failed<xml_schema::parsing>();
  if (!document || !document->getDocumentElement()) throw xml_schema::parsing();
  return document;
}

const xml_schema::flags read_flags = xml_schema::flags::dont_validate | xml_schema::flags::dont_initialize;

}  // namespace

std::unique_ptr<userinfo_xml::Userinfo> read_userinfo_reply(const std::string& reply) {
  const document_ptr document = parse_reply_document(fix_xml_string().userinfo(reply.c_str()));
  return userinfo_xml::userinfo_(*document, read_flags);
}

std::unique_ptr<downvideoinfo_xml::Downvideoinfo> read_downvideoinfo_reply(const std::string& reply) {
  const document_ptr document = parse_reply_document(fix_xml_string().downvideoinfo(reply.c_str()));
  return downvideoinfo_xml::downvideoinfo_(*document, read_flags);
}

}  // namespace qel
