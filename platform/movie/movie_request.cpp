/*
 * Takes apart the texts a movie host receives: invoke requests and play lists through the XML
 * document class, the movie's variables by hand. Each function works on its arguments alone and
 * answers unusable input with an empty result.
 */
#include "platform/movie/movie_request.h"

#include "platform/codepage/utf16.h"
#include "platform/xmldom/document.h"

#include <xercesc/dom/DOMElement.hpp>

#include <cctype>
#include <cstdlib>

namespace platform::movie {

std::optional<invoke> parse_invoke(const std::string& request) {
  xml::document document;
  if (!document.load_string(request) || document.root().name() != "invoke") return std::nullopt;
  invoke call;
  call.name = utf16_to_utf8(document.root().node()->getAttribute(u"name"));
  // getAttribute gives an empty string for a missing attribute, so this rejects both a missing and
  // an empty name.
  if (call.name.empty()) return std::nullopt;
  const xml::element arguments = document.root().first_child("arguments");
  if (!arguments) return call;
  for (const xercesc::DOMElement* e = arguments.node()->getFirstElementChild(); e; e = e->getNextElementSibling()) {
    const xml::element argument(const_cast<xercesc::DOMElement*>(e));
    const std::string kind = argument.name();
    // A boolean argument carries its value in the tag name, so the tag is kept; a number element
    // holding 0.5 gives "0.5".
    call.arguments.push_back(kind == "true" || kind == "false" ? kind : argument.text());
  }
  return call;
}

std::vector<std::string> play_list_parts(const std::string& list) {
  std::vector<std::string> parts;
  xml::document document;
  if (!document.load_string(list)) return parts;
  for (const char* chapters : {"chapters", "chapters2", "chapters3"}) {
    for (const xml::element& chapter : document.root().first_child(chapters).children("chapter")) {
      const std::string url = chapter.first_child("url").text();
      // A url such as "/v/1.flv" is kept; a web address or relative path is left out.
      if (!url.empty() && url[0] == '/') parts.push_back(url);
    }
  }
  return parts;
}

namespace {

// An incomplete or non-hex escape is copied as it stands: "100%" stays "100%", while "x%26y"
// becomes "x&y".
std::string url_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Pairs are split before decoding, so an encoded & inside a value cannot end it. In "a=1&b=x%26y",
// asking for b skips the pair "a=1", moves start to 4 and returns "x&y".
std::string flash_var(const std::string& vars, const std::string& name) {
  std::size_t start = 0;
  while (start <= vars.size()) {
    std::size_t end = vars.find('&', start);
    if (end == std::string::npos) end = vars.size();
    const std::string pair = vars.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos && pair.compare(0, equals, name) == 0 && equals == name.size())
      return url_decoded(pair.substr(equals + 1));
    start = end + 1;
  }
  return "";
}

}  // namespace platform::movie
