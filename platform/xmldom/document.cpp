/*
 * Holds one Xerces DOM tree and converts between it and UTF-8 text. Loading parses into a separate
 * tree and then replaces the old one, with an empty document taking its place when the input
 * cannot be used. Elements returned by root, select and create_element refer to nodes of the
 * current tree, so they must not be used after another load or after the document is destroyed.
 * Output goes through node_writer, whose exact text split_content also uses to find where an
 * element's content begins and ends.
 */
#include "platform/xmldom/document.h"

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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace platform {
namespace xml {

namespace x = xercesc;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Xerces must be initialised before its registry is used, so ensure_xml_library comes first. The
// document constructor passes through here, which means load_string can create a parser directly.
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

// Xerces DOM objects are given back through release(), not delete, so unique_ptr needs this
// deleter.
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
    // A short block means either the end of the file or an error, and ferror tells them apart. A
    // file of exactly 65536 bytes takes a second read that returns 0.
    if (got < sizeof block) return !std::ferror(file.get());
  }
}

// Writes nodes as UTF-8 text without indentation, reusing one serializer.
class node_writer {
 public:
  node_writer()
      : ls_(static_cast<x::DOMImplementationLS*>(implementation())),
        serializer_(ls_->createLSSerializer()),
        output_(ls_->createLSOutput()) {
    // The serializer's own declaration is switched off because to_string puts kDeclaration in
    // front, and the text of a single node must not carry one.
    serializer_->getDomConfig()->setParameter(x::XMLUni::fgDOMXMLDeclaration, false);
    output_->setEncoding(u"UTF-8");
    output_->setByteStream(&target_);
  }

  std::string text(const x::DOMNode* node) {
    // Empties the target first, or the text of the previous node would stay in front of this one.
    target_.reset();
    serializer_->write(node, output_.get());
    return std::string(reinterpret_cast<const char*>(target_.getRawBuffer()), target_.getLen());
  }

 private:
  x::DOMImplementationLS* ls_;
  x::MemBufFormatTarget target_;  // outlives the output that writes into it
  std::unique_ptr<x::DOMLSSerializer, release_deleter> serializer_;
  std::unique_ptr<x::DOMLSOutput, release_deleter> output_;
};

}  // namespace

document::document() { reset(implementation()->createDocument()); }

document::~document() { reset(nullptr); }

// Takes ownership of replacement. Releasing the old document frees its nodes as well; the
// destructor passes null to release without a successor.
void document::reset(x::DOMDocument* replacement) {
  if (dom_) dom_->release();
  dom_ = replacement;
}

load_result document::load_file(const std::string& path) {
  std::string bytes;
  if (!read_whole_file(path, bytes)) {
    // errno is read before reset, since creating the new document could overwrite it.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    reset(implementation()->createDocument());
    return missing ? load_result::missing : load_result::unreadable;
  }
  return load_string(bytes) ? load_result::loaded : load_result::malformed;
}

// A text without a root element counts as malformed, so an empty file gives
// load_result::malformed. A failed load does not keep the earlier tree: the document is empty
// afterwards.
bool document::load_string(const std::string& text) {
  x::DOMDocument* parsed = nullptr;
  try {
    x::XercesDOMParser parser;
    // The parser neither validates nor fetches anything outside the text: external DTDs are not
    // loaded and default resolution of external entities is off. References to entities declared
    // inside the document are replaced by their content, within the bounds of entity_limits.
    parser.setValidationScheme(x::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&entity_limits());
    // The source reads text in place without copying it, so text must stay unchanged until parse
    // returns.
    x::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "document");
    parser.parse(source);
    // Without an error handler the parser counts errors instead of throwing for each, so the count
    // must be checked. adoptDocument takes the tree away from the parser, which would otherwise
    // free it when it goes out of scope.
    if (parser.getErrorCount() == 0 && parser.getDocument() && parser.getDocument()->getDocumentElement())
      parsed = parser.adoptDocument();
  } catch (...) {
    parsed = nullptr;  // the library reports malformed input by exceptions too
  }
  reset(parsed ? parsed : implementation()->createDocument());
  return parsed != nullptr;
}

std::string document::to_string() const {
  std::string body;
  // Only the root element is written, so comments or processing instructions outside it do not
  // appear. An empty document gives the declaration alone.
  if (const x::DOMElement* top = dom_->getDocumentElement()) body = node_writer().text(top);
  return kDeclaration + body;
}

std::string document::text_of(element node) const { return node ? node_writer().text(node.node()) : std::string(); }

// Cuts the output of to_string into the text before the content of parent, each child's text, the
// end tag and the rest. The tree is changed along the way and put back before the texts are
// compared. On false, split may be partly filled and must not be used.
bool document::split_content(element parent, content_split& split) {
  x::DOMElement* const node = parent.node();
  if (!node || node->getOwnerDocument() != dom_) return false;
  node_writer writer;
  split.children.clear();
  std::string content;
  for (x::DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
    const bool is_element = child->getNodeType() == x::DOMNode::ELEMENT_NODE;
    // Text, comments and other nodes get a null element but keep their text, so the children still
    // join up to the complete content.
    split.children.push_back({is_element ? element(static_cast<x::DOMElement*>(child)) : element(), writer.text(child)});
    content += split.children.back().text;
  }
  const std::string whole = to_string();

  // Without its children the element is written "<name/>"; with one empty
  // child "<name><c/></name>". The two texts agree up to the '>' or "/>" that
  // ends the start tag, which finds where the content goes.
  std::vector<x::DOMNode*> detached;
  while (x::DOMNode* child = node->getFirstChild()) detached.push_back(node->removeChild(child));
  const std::string bare = to_string();
  x::DOMElement* probe = dom_->createElement(u"probe");
  node->appendChild(probe);
  const std::string probed = to_string();
  // removeChild only detaches the probe, so release frees it. The real children then go back in
  // their original order.
  node->removeChild(probe)->release();
  for (x::DOMNode* child : detached) node->appendChild(child);

  // Leaving the declaration aside, <a k="1"/> and <a k="1"><probe/></a> first differ at offset 8,
  // where "/" meets ">". before then ends with <a k="1" and after starts behind the "/>".
  const std::size_t start_tag_end =
      std::mismatch(bare.begin(), bare.end(), probed.begin(), probed.end()).first - bare.begin();
  if (start_tag_end + 2 > bare.size() || bare.compare(start_tag_end, 2, "/>") != 0) return false;
  split.before = bare.substr(0, start_tag_end);
  split.end_tag = "</" + parent.name() + ">";
  split.after = bare.substr(start_tag_end + 2);
  const std::string joined = split.children.empty() ? split.before + "/>" + split.after
                                                    : split.before + ">" + content + split.end_tag + split.after;
  // A child written on its own may come out differently than inside its parent. Comparing the
  // joined pieces with the full text means true is returned only when they reproduce it exactly.
  return joined == whole;
}

bool document::empty() const { return dom_->getDocumentElement() == nullptr; }

element document::root() const { return element(dom_->getDocumentElement()); }

// Walks the path one level at a time: the first name must match the root, and each later one
// selects children of all elements found so far. For "a/b" that gives every b directly under a
// root named a. Empty names are skipped, so "/a//b" means the same, and an empty path selects
// nothing.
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

// The new element belongs to this document but has no place in the tree yet, so to_string does not
// show it until it is inserted.
element document::create_element(const std::string& name) {
  return element(dom_->createElement(to_xml(name).c_str()));
}

}  // namespace xml
}  // namespace platform
