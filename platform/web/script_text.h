// Script texts built for a page: a function call whose arguments are JSON
// string literals (never pasted text), the test whether a function exists,
// the user script that adds a style sheet, and file addresses.
//
// Thread safety: pure functions.
#pragma once

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform::web {

// A JSON string literal of the text, every character outside printable ASCII
// escaped (so line and paragraph separators and "</script>" are harmless).
// The text stops at its first NUL.
std::string json_literal(const std::wstring& text);
std::string json_literal_utf8(const std::string& utf8);

// Whether the name is a script identifier or a dotted path of them
// ("loadData", "player.setVolume").
bool is_function_name(const std::string& name);

// "name(<json>, <json>)"; nothing when the name is not a function name.
std::optional<std::string> call_text(const std::string& name, const std::vector<std::wstring>& args);

// A script that reads "true" when the name is a function of the page.
std::optional<std::string> exists_text(const std::string& name);

// A script that adds the style sheet to the document it runs in.
std::string style_sheet_script(const std::string& css);

// The path with each byte outside letters, digits and "/-._~" percent-encoded.
std::string encoded_path(const std::string& path);

// "file://" and the absolute path, encoded so.
std::string file_address(const boost::filesystem::path& file);

}  // namespace platform::web
