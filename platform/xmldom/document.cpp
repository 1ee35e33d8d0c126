#include "platform/xmldom/document.h"

#include "platform/files/replace_file.h"
#include "platform/xmldom/xerces_text.h"

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationLS.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace platform {
namespace xml {

namespace x = xercesc;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

x::DOMImplementation* implementation() {
  ensure_xml_library();
  return x::DOMImplementationRegistry::getDOMImplementation(u"LS");
}

// Bounds the expansion of entities declared inside a document (the library's
// default limit); shared read-only by every parser.
x::SecurityManager& entity_limits() {
  static x::SecurityManager limits;
  return limits;
}

struct release_deleter {
  template <typename T>
  void operator()(T* object) const {
    object->release();
  }
};

// Reads a whole file; errno tells why when it fails.
bool read_whole_file(const std::string& path, std::string& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  char block[65536];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, file.get());
    bytes.append(block, got);
    if (got < sizeof block) return !std::ferror(file.get());
  }
}

}  // namespace

document::document() { reset(implementation()->createDocument()); }

document::~document() { reset(nullptr); }

void document::reset(x::DOMDocument* replacement) {
  if (dom_) dom_->release();
  dom_ = replacement;
}

load_result document::load_file(const std::string& path) {
  std::string bytes;
  if (!read_whole_file(path, bytes)) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    reset(implementation()->createDocument());
    return missing ? load_result::missing : load_result::unreadable;
  }
  return load_string(bytes) ? load_result::loaded : load_result::malformed;
}

bool document::load_string(const std::string& text) {
  x::DOMDocument* parsed = nullptr;
  try {
    x::XercesDOMParser parser;
    parser.setValidationScheme(x::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&entity_limits());
    x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "document");
    parser.parse(source);
    if (parser.getErrorCount() == 0 && parser.getDocument() && parser.getDocument()->getDocumentElement())
      parsed = parser.adoptDocument();
  } catch (...) {
    parsed = nullptr;  // the library reports malformed input by exceptions too
  }
  reset(parsed ? parsed : implementation()->createDocument());
  return parsed != nullptr;
}

std::string document::to_string() const {
  auto* ls = static_cast<x::DOMImplementationLS*>(implementation());
  std::unique_ptr<x::DOMLSSerializer, release_deleter> serializer(ls->createLSSerializer());
  serializer->getDomConfig()->setParameter(x::XMLUni::fgDOMXMLDeclaration, false);
  std::string body;
  if (const x::DOMElement* top = dom_->getDocumentElement()) {
    x::MemBufFormatTarget target;
    std::unique_ptr<x::DOMLSOutput, release_deleter> output(ls->createLSOutput());
    output->setEncoding(u"UTF-8");
    output->setByteStream(&target);
    serializer->write(top, output.get());
    body.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  }
  return kDeclaration + body;
}

bool document::save_file(const std::string& path) const {
  return replace_file(path, to_string(), ordinary_file_mode);
}

bool document::empty() const { return dom_->getDocumentElement() == nullptr; }

element document::root() const { return element(dom_->getDocumentElement()); }

std::vector<element> document::select(const std::string& path) const {
  std::vector<element> level;
  std::string::size_type from = 0;
  bool first = true;
  while (from <= path.size()) {
    std::string::size_type end = path.find('/', from);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(from, end - from);
    from = end + 1;
    if (name.empty()) continue;
    std::vector<element> next;
    if (first) {
      if (root() && root().name() == name) next.push_back(root());
      first = false;
    } else {
      for (const element& parent : level)
        for (const element& child : parent.children(name)) next.push_back(child);
    }
    level.swap(next);
  }
  return level;
}

element document::create_element(const std::string& name) {
  return element(dom_->createElement(to_xml(name).c_str()));
}

}  // namespace xml
}  // namespace platform
