/*
 * Turns a skin's configuration file and the XRC files it names into a loaded_skin: a core with
 * images and styles, and a tree of prototype nodes per top-level object. load_skin parses the
 * configuration first, since it lists the XRC files, then registers the objects of every file
 * before building, so that an object_ref may name one defined later or in another file. The
 * builder points into the parsed documents, which therefore have to live until build_all is done.
 * Problems are thrown as exceptions by the helpers and become the error text and a null result in
 * load_skin.
 */
#include "platform/skin/loader.h"

#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"
#include "platform/skin/layout.h"

#include <boost/filesystem/operations.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace platform::skin::detail {
namespace {

namespace fs = boost::filesystem;
namespace X = xercesc;

// A skin file problem; its text goes to the log.
struct skin_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Xerces gives UTF-16 text, which goes through UTF-8 on its way to a wide string; a null pointer
// gives an empty one.
std::wstring wide(const XMLCh* text) {
  if (!text) return L"";
  X::TranscodeToStr utf8(text, "UTF-8");
  return platform::ansi_to_wide(reinterpret_cast<const char*>(utf8.str()));
}

std::string narrow(const std::wstring& text) { return platform::wide_to_ansi(text); }

// Owns a Xerces copy of a name for the length of a call. transcode allocates the buffer and
// release frees it, so copying is deleted: two objects would free the same buffer.
class xml_name {
 public:
  explicit xml_name(const char* text) : text_(X::XMLString::transcode(text)) {}
  ~xml_name() { X::XMLString::release(&text_); }
  xml_name(const xml_name&) = delete;
  xml_name& operator=(const xml_name&) = delete;
  const XMLCh* get() const { return text_; }

 private:
  XMLCh* text_;
};

// A missing attribute and an empty one both give an empty string; where the difference matters,
// has_attribute is asked first.
std::wstring attribute(const X::DOMElement* e, const char* name) {
  xml_name key(name);
  return wide(e->getAttribute(key.get()));
}

bool has_attribute(const X::DOMElement* e, const char* name) {
  xml_name key(name);
  return e->hasAttribute(key.get());
}

std::wstring local_name(const X::DOMElement* e) {
  // The DOM has no local name for nodes made without namespace support, hence the fall back to the
  // tag name.
  return wide(e->getLocalName() ? e->getLocalName() : e->getTagName());
}

// Leaves out text and comment nodes, so the white space between tags does not matter to the
// callers, and keeps the document's order.
std::vector<const X::DOMElement*> child_elements(const X::DOMElement* e) {
  std::vector<const X::DOMElement*> out;
  for (const X::DOMNode* c = e->getFirstChild(); c; c = c->getNextSibling()) {
    if (c->getNodeType() == X::DOMNode::ELEMENT_NODE) out.push_back(static_cast<const X::DOMElement*>(c));
  }
  return out;
}

// Records the first problem the parser reports.
class first_error : public X::ErrorHandler {
 public:
  void warning(const X::SAXParseException&) override {}
  void error(const X::SAXParseException& e) override { note(e); }
  void fatalError(const X::SAXParseException& e) override { note(e); }
  void resetErrors() override { text.clear(); }
  std::string text;

 private:
  void note(const X::SAXParseException& e) {
    // Later reports are often consequences of the first, so that one is kept with its line number.
    if (!text.empty()) return;
    std::ostringstream out;
    out << "line " << e.getLineNumber() << ": " << narrow(wide(e.getMessage()));
    text = out.str();
  }
};

// One parsed XML file; the document lives as long as the parser.
struct xml_file {
  fs::path path;
  std::unique_ptr<X::XercesDOMParser> parser;
  const X::DOMElement* root = nullptr;
};

std::unique_ptr<xml_file> parse(const fs::path& path) {
  // Tested first so that a missing file gets a plain message of its own rather than a parser
  // error.
  if (!fs::is_regular_file(path)) throw skin_error("cannot open " + path.string());
  auto file = std::make_unique<xml_file>();
  file->path = path;
  file->parser = std::make_unique<X::XercesDOMParser>();
  X::XercesDOMParser& p = *file->parser;
  // The skin files are checked for well-formedness only. No external DTD is loaded and external
  // entities are not looked up by default, so parsing does not depend on other files.
  p.setValidationScheme(X::XercesDOMParser::Val_Never);
  p.setDoNamespaces(true);
  p.setLoadExternalDTD(false);
  p.setDisableDefaultEntityResolution(true);
  first_error errors;
  p.setErrorHandler(&errors);
  try {
    p.parse(path.string().c_str());
  } catch (const X::XMLException& e) {
    throw skin_error(path.string() + ": " + narrow(wide(e.getMessage())));
  } catch (const X::DOMException& e) {
    throw skin_error(path.string() + ": " + narrow(wide(e.getMessage())));
  }
  // The handler is a local of this function while the parser goes on living in the returned
  // xml_file, so it must not keep the pointer.
  p.setErrorHandler(nullptr);
  // Xerces hands parse errors to the handler instead of throwing them, so a parse call that
  // returns normally still has to be checked here.
  if (!errors.text.empty() || p.getErrorCount() > 0) {
    throw skin_error(path.string() + " is not well-formed XML (" + errors.text + ")");
  }
  X::DOMDocument* doc = p.getDocument();
  file->root = doc ? doc->getDocumentElement() : nullptr;
  if (!file->root) throw skin_error(path.string() + " has no root element");
  return file;
}

// Base 0 lets the skin write hexadecimal: "0x10" is 16, but a leading zero means octal, so "010"
// is 8. The whole text must be used up: "12px" and an empty text throw, with what naming the place
// in the message.
int to_int(const std::wstring& text, const std::string& what) {
  const std::string s = narrow(text);
  char* end = nullptr;
  const long value = std::strtol(s.c_str(), &end, 0);
  if (s.empty() || *end != '\0') throw skin_error("not a number in " + what + ": \"" + s + "\"");
  return static_cast<int>(value);
}

// Splits at the first comma. Blanks before a number are skipped by strtol but blanks after it are
// refused, so "10, 20" is accepted and "10 ,20" throws; so does a third number, as "20,30" is not
// one.
void to_pair(const std::wstring& text, const std::string& what, int& a, int& b) {
  const std::size_t comma = text.find(L',');
  if (comma == std::wstring::npos) throw skin_error(what + " needs two numbers: \"" + narrow(text) + "\"");
  a = to_int(text.substr(0, comma), what);
  b = to_int(text.substr(comma + 1), what);
}

ui::COLORREF to_colour(const std::wstring& text, const std::string& what) {
  const std::string s = narrow(text);
  char* end = nullptr;
  // end stays null unless the text has seven characters and begins with '#', so the one test below
  // catches a wrong shape as well as a digit that is not hexadecimal. "#FF8000" gives red 255,
  // green 128 and blue 0.
  const unsigned long v = s.size() == 7 && s[0] == '#' ? std::strtoul(s.c_str() + 1, &end, 16) : 0;
  if (!end || *end != '\0') throw skin_error("not a colour #RRGGBB in " + what + ": \"" + s + "\"");
  return ui::rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// A label as shown: "__" is an underscore, a single "_" marks a mnemonic
// and is dropped, "\n", "\t", "\r" and "\\" are escapes.
std::wstring decode_label(const std::wstring& raw) {
  std::wstring out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const wchar_t c = raw[i];
    // A zero stands in for the character after the last, so a lone "_" at the end is dropped and a
    // lone backslash there is kept. "_Save__as" becomes "Save_as"; a backslash before some other
    // letter stays in the text.
    const wchar_t next = i + 1 < raw.size() ? raw[i + 1] : L'\0';
    if (c == L'_') {
      if (next == L'_') {
        out += L'_';
        ++i;
      }
    } else if (c == L'\\' && (next == L'n' || next == L't' || next == L'r' || next == L'\\')) {
      out += next == L'n' ? L'\n' : next == L't' ? L'\t' : next == L'r' ? L'\r' : L'\\';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// "left|right|top": the edges a control follows (layout.h); "centre" none.
unsigned to_anchors(const std::wstring& text, const std::string& what) {
  // Starts from no edges, so an <anchor> replaces the default of left and top instead of adding to
  // it. "left | top" gives 1 | 2 = 3, and "centre" alone gives 0.
  unsigned anchors = 0;
  std::wstringstream words(text);
  for (std::wstring word; std::getline(words, word, L'|');) {
    // For a word of blanks only, the first erase empties it; the second then finds npos, which
    // plus 1 wraps to 0, and erases nothing.
    word.erase(0, word.find_first_not_of(L" \t\n"));
    word.erase(word.find_last_not_of(L" \t\n") + 1);
    if (word == L"left") {
      anchors |= anchor_left;
    } else if (word == L"right") {
      anchors |= anchor_right;
    } else if (word == L"top") {
      anchors |= anchor_top;
    } else if (word == L"bottom") {
      anchors |= anchor_bottom;
    } else if (!word.empty() && word != L"centre") {
      throw skin_error("unknown anchor in " + what + ": \"" + narrow(word) + "\"");
    }
  }
  return anchors;
}

// The kinds whose <value> is a scroll position rather than a text.
bool is_scroller(const std::wstring& kind) {
  return kind == L"wxScrollBar" || kind == L"wxSlider" || kind == L"wxGauge";
}

// Turns the XRC objects of a skin into prototypes.
class prototype_builder {
 public:
  void add_file(const xml_file& file) {
    if (local_name(file.root) != L"resource") throw skin_error(file.path.string() + ": the root element is not <resource>");
    for (const X::DOMElement* e : child_elements(file.root)) {
      if (local_name(e) != L"object") continue;
      const std::wstring name = attribute(e, "name");
      if (name.empty()) throw skin_error(file.path.string() + ": a top-level object has no name");
      // emplace does not overwrite, so a name used twice is noticed even across files. The file's
      // folder is kept because relative paths inside an object are resolved against it.
      if (!top_.emplace(name, source{e, file.path.parent_path()}).second) {
        throw skin_error("the object \"" + narrow(name) + "\" is defined twice");
      }
    }
  }

  std::map<std::wstring, std::shared_ptr<node>> build_all() {
    std::map<std::wstring, std::shared_ptr<node>> out;
    for (const auto& entry : top_) {
      // Each object is built anew here and again for every reference to it, so no two prototypes
      // share nodes and a change made through one reference does not show in another.
      std::shared_ptr<node> n = build(entry.second.element, entry.second.folder, 0);
      n->origin = entry.first;
      out[entry.first] = n;
    }
    return out;
  }

 private:
  struct source {
    const X::DOMElement* element;
    fs::path folder;
  };

  std::shared_ptr<node> build(const X::DOMElement* e, const fs::path& folder, int depth) {
    // depth grows only when an object_ref is followed, not with plain nesting. If A refers to B
    // and B back to A, the count passes 32 and the load fails with a message instead of running
    // out of stack.
    if (depth > 32) throw skin_error("object_ref nested too deep (a loop?)");
    const std::wstring what = local_name(e);
    std::shared_ptr<node> n;
    if (what == L"object_ref") {
      const std::wstring ref = attribute(e, "ref");
      auto it = top_.find(ref);
      if (it == top_.end()) throw skin_error("object_ref to an unknown object \"" + narrow(ref) + "\"");
      // Builds a fresh copy of the named object with the folder of its own file. The parameters
      // under the object_ref are applied to that copy afterwards, so they override the object's
      // own values.
      n = build(it->second.element, it->second.folder, depth + 1);
      n->origin = ref;
      if (has_attribute(e, "name")) n->props.name = attribute(e, "name");
    } else {
      n = std::make_shared<node>();
      n->props.kind = attribute(e, "class");
      n->props.name = attribute(e, "name");
      if (n->props.kind.empty()) throw skin_error("an object without a class");
      // Controls are placed by pos, size and anchors only, so a sizer is refused outright rather
      // than leaving its controls unplaced.
      if (n->props.kind.find(L"Sizer") != std::wstring::npos) {
        throw skin_error("sizers are not supported (\"" + narrow(n->props.name) + "\"): place controls by pos and size");
      }
    }
    for (const X::DOMElement* c : child_elements(e)) {
      const std::wstring tag = local_name(c);
      if (tag == L"object" || tag == L"object_ref") {
        if (what == L"object_ref") throw skin_error("object_ref may not add child objects");
        std::shared_ptr<node> child = build(c, folder, depth);
        child->parent = n.get();
        n->children.push_back(child);
      } else if (tag == L"content") {
        for (const X::DOMElement* item : child_elements(c)) {
          // Items are appended, so <content> under an object_ref adds to the items of the object
          // it names. Their data word starts at 0.
          if (local_name(item) == L"item") n->props.items.push_back({wide(item->getTextContent()), 0});
        }
      } else if (tag == L"sizeritem" || tag == L"spacer") {
        throw skin_error("sizers are not supported: place controls by pos and size");
      } else {
        // An object_ref's parameters take relative paths from the folder of the file holding the
        // reference, not from that of the object it names.
        apply_param(*n, tag, wide(c->getTextContent()), folder);
      }
    }
    // The skin's places are the layout's first bases.
    skin_place(*n);
    // When a child was built it had no parent yet and took its own size as its room. Its base is
    // taken again here, after the loop, because the parent's <size> may stand after the child in
    // the file. A size given by an object_ref does not move the children; it becomes the room
    // their anchors count from.
    for (auto& child : n->children) skin_place(*child);
    return n;
  }

  // Sets one property from one child element of an object. Needs kind and name set already: the
  // kind decides what <value> means, and the name goes into error messages. A tag that is not in
  // the chain is passed over without an error, while a malformed number in a known one fails the
  // load.
  static void apply_param(node& n, const std::wstring& tag, const std::wstring& value, const fs::path& folder) {
    properties& p = n.props;
    const std::string what = narrow(p.name) + "/" + narrow(tag);
    if (tag == L"label") {
      p.text = decode_label(value);
    } else if (tag == L"value") {
      if (p.kind == L"wxRadioButton") {
        p.check = to_int(value, what) != 0 ? 1 : 0;
      } else if (is_scroller(p.kind)) {
        p.scroll_pos = to_int(value, what);
      } else {
        p.text = value;
      }
    } else if (tag == L"tooltip") {
      p.tip = value;
    } else if (tag == L"pos") {
      int x = 0, y = 0;
      to_pair(value, what, x, y);
      // Moves the corner and keeps the size, while <size> keeps the corner, so the two may come in
      // either order: pos "10,5" and size "80,20" give the edges 10, 5, 90, 25 both ways.
      p.bounds = ui::rect{x, y, x + p.bounds.width(), y + p.bounds.height()};
    } else if (tag == L"size") {
      int w = 0, h = 0;
      to_pair(value, what, w, h);
      // A negative extent, such as -1, becomes 0, so the right edge never lies left of the left
      // one.
      p.bounds.right = p.bounds.left + std::max(0, w);
      p.bounds.bottom = p.bounds.top + std::max(0, h);
    } else if (tag == L"hidden") {
      p.visible = to_int(value, what) == 0;
    } else if (tag == L"enabled") {
      p.enabled = to_int(value, what) != 0;
    } else if (tag == L"checked") {
      p.check = to_int(value, what) != 0 ? 1 : 0;
    } else if (tag == L"range" || tag == L"max") {
      p.scroll_range = std::max(0, to_int(value, what));
    } else if (tag == L"animation") {
      p.animation = platform::from_path(folder / platform::to_path(value));
    } else if (tag == L"skinstyle") {
      p.style = value;
    } else if (tag == L"state") {
      p.state = static_cast<unsigned>(to_int(value, what));
    } else if (tag == L"selection") {
      p.chosen = to_int(value, what);
    } else if (tag == L"scrollbar") {
      p.scrollbar = value;
    } else if (tag == L"page") {
      p.page = value;
    } else if (tag == L"skinimage") {
      p.image = value;  // drawn at the control's own size
    } else if (tag == L"anchor") {
      p.anchors = to_anchors(value, what);
    } else if (tag == L"treenode") {
      p.tree_node = to_int(value, what) != 0;
    }
  }

  static void skin_place(node& n) {
    // rebase takes the present bounds as the layout base; the copy in the skin_ fields survives
    // when the program later places the control, and restore_skin_place goes back to it.
    rebase(n);
    n.skin_base = n.layout_base;
    n.skin_room_width = n.layout_room_width;
    n.skin_room_height = n.layout_room_height;
  }

  std::map<std::wstring, source> top_;
};

void read_config(const xml_file& config, skin_core& core) {
  if (local_name(config.root) != L"skin") throw skin_error(config.path.string() + ": the root element is not <skin>");
  for (const X::DOMElement* e : child_elements(config.root)) {
    const std::wstring tag = local_name(e);
    if (tag == L"xrc") {
      // Paths in the configuration are relative to its own folder. The files are parsed later, in
      // this order.
      core.xrc_files.push_back(core.folder / platform::to_path(attribute(e, "file")));
    } else if (tag == L"image") {
      core.images[attribute(e, "name")].file =
          platform::from_path(core.folder / platform::to_path(attribute(e, "file")));
    } else if (tag == L"style") {
      const std::wstring name = attribute(e, "name");
      // Each child element of a <style> is one look, whatever its tag, stored under the number in
      // its state attribute or under 0 without one. A second look for the same style and state
      // replaces the first.
      for (const X::DOMElement* l : child_elements(e)) {
        const std::string what = "style " + narrow(name);
        style_look look;
        if (has_attribute(l, "foreground")) {
          // Each colour value is a possible one, black included, so a flag says whether the skin
          // gave it at all.
          look.has_foreground = true;
          look.foreground = to_colour(attribute(l, "foreground"), what);
        }
        if (has_attribute(l, "background")) {
          look.has_background = true;
          look.background = to_colour(attribute(l, "background"), what);
        }
        look.font_face = attribute(l, "font");
        if (has_attribute(l, "size")) look.font_size = to_int(attribute(l, "size"), what);
        // has_attribute comes first because to_int throws on the empty text of a missing
        // attribute.
        look.bold = has_attribute(l, "bold") && to_int(attribute(l, "bold"), what) != 0;
        if (has_attribute(l, "bitmap")) {
          look.bitmap = platform::from_path(core.folder / platform::to_path(attribute(l, "bitmap")));
        }
        look.cursor = attribute(l, "cursor");
        // An empty cursor means that none was given. Another unknown name fails the load, so a
        // misspelling shows at once.
        if (!look.cursor.empty() && look.cursor != L"hand" && look.cursor != L"arrow") {
          throw skin_error(what + ": unknown cursor " + narrow(look.cursor));
        }
        const unsigned state = has_attribute(l, "state") ? to_int(attribute(l, "state"), what) : 0;
        core.styles[name][state] = look;
      }
    }
  }
  if (core.xrc_files.empty()) throw skin_error(config.path.string() + " names no XRC file");
}

// Xerces is initialised for the duration of one load (the calls nest).
struct xerces_session {
  xerces_session() { X::XMLPlatformUtils::Initialize(); }
  ~xerces_session() { X::XMLPlatformUtils::Terminate(); }
};

}  // namespace

std::shared_ptr<loaded_skin> load_skin(const fs::path& config_path, std::string& error) {
  // Declared before everything that uses Xerces, so that it is destroyed last: parsers, documents
  // and caught Xerces exceptions must be gone before Terminate is called.
  xerces_session session;
  try {
    auto skin = std::make_shared<loaded_skin>();
    skin->core = std::make_shared<skin_core>();
    skin->core->folder = config_path.parent_path();
    {
      std::unique_ptr<xml_file> config = parse(config_path);
      // read_config copies what it needs into the core, so the configuration's document can go at
      // the end of this block.
      read_config(*config, *skin->core);
    }
    // Keeps the parsed documents alive, as the builder holds pointers to their elements. The nodes
    // it makes hold copies of the texts, so the finished skin does not need the files.
    std::vector<std::unique_ptr<xml_file>> files;
    prototype_builder builder;
    for (const fs::path& xrc : skin->core->xrc_files) {
      files.push_back(parse(xrc));
      builder.add_file(*files.back());
    }
    skin->objects = builder.build_all();
    return skin;
  } catch (const skin_error& e) {
    // error is written only on failure, and the half-filled skin is released as the exception
    // leaves the block.
    error = e.what();
  } catch (const X::XMLException& e) {
    // Xerces exceptions do not derive from std::exception, so they need a handler of their own.
    error = narrow(wide(e.getMessage()));
  } catch (const std::exception& e) {
    error = e.what();
  }
  return nullptr;
}

}  // namespace platform::skin::detail
