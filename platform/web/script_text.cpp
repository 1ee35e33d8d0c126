/*
 * Turns plain strings into script source and addresses. Text from a caller enters a script in one
 * of two forms: as a JSON literal made by json_literal_utf8, or as a name that is_function_name
 * has accepted; call_text and exists_text give nothing for any other name. encoded_path does the
 * matching job for addresses, byte by byte.
 */
#include "platform/web/script_text.h"

#include "platform/codepage/codepage.h"

#include <boost/filesystem/operations.hpp>
#include <json/json.h>

#include <cctype>

namespace platform::web {

std::string json_literal_utf8(const std::string& utf8) {
  Json::StreamWriterBuilder writer;  // escapes everything outside ASCII
  writer["indentation"] = "";
  return Json::writeString(writer, Json::Value(utf8));
}

std::string json_literal(const std::wstring& text) { return json_literal_utf8(wide_to_ansi(text)); }

bool is_function_name(const std::string& name) {
  bool at_start = true;
  for (const unsigned char c : name) {
    // A dot must follow at least one character of a step, so ".a" and "a..b" fail here; "a." and
    // the empty name fail at the final test.
    if (c == '.') {
      if (at_start) return false;
      at_start = true;
      continue;
    }
    const bool letter = std::isalpha(c) || c == '_' || c == '$';
    if (!letter && (at_start || !std::isdigit(c))) return false;
    at_start = false;
  }
  return !at_start;
}

std::optional<std::string> call_text(const std::string& name, const std::vector<std::wstring>& args) {
  if (!is_function_name(name)) return std::nullopt;
  std::string text = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += json_literal(args[i]);
  }
  return text + ")";
}

std::optional<std::string> exists_text(const std::string& name) {
  if (!is_function_name(name)) return std::nullopt;
  // Each step of a dotted path may be missing; typeof of a missing global
  // reads "undefined" without throwing.
  std::string test;
  std::string path;
  for (std::size_t from = 0;;) {
    // For "player.play" the first pass tests that player is a non-null object, the second, with no
    // dot left, that player.play is a function; && stops at the first missing step.
    const auto dot = name.find('.', from);
    path = name.substr(0, dot);
    if (!test.empty()) test += " && ";
    test += dot == std::string::npos ? "typeof " + path + " === 'function'"
                                     : "typeof " + path + " === 'object' && " + path + " !== null";
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  return "String(" + test + ")";
}

std::string style_sheet_script(const std::string& css) {
  // The function wrapper keeps s out of the page's globals; documentElement takes the sheet when
  // there is no head yet.
  return "(function () { var s = document.createElement('style'); s.textContent = " +
         json_literal_utf8(css) + "; (document.head || document.documentElement).appendChild(s); })();";
}

std::string encoded_path(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string address;
  // Unsigned, so that a byte from 0x80 up is a valid argument for isalnum and c >> 4 stays within
  // 0 to 15: byte 0xC3 becomes "%C3".
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      address += static_cast<char>(c);
    } else {
      address += '%';
      address += hex[c >> 4];
      address += hex[c & 0xF];
    }
  }
  return address;
}

std::string file_address(const boost::filesystem::path& file) {
  return "file://" + encoded_path(boost::filesystem::absolute(file).string());
}

}  // namespace platform::web
