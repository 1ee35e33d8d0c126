// The name of a joined download: <title>.<format> in the download folder.
//
// The title comes from the site and the format from the engine (server data),
// so both are checked before they name a file: the title loses the characters
// / " > < * ? : | and every control character, and is cut at a character
// boundary so that the whole file name fits in 255 bytes; the format must be 1
// to 8 ASCII letters and digits. A title that is already taken is numbered:
// "t", "t (2)", "t (3)", ...
//
// Thread safety: reentrant; no state.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

// The longest file name, in bytes.
constexpr std::size_t max_file_name_bytes = 255;

// The title without the removed characters, as UTF-8.
std::string clean_title(const std::wstring& title);

// Whether the format may be a file name's extension.
bool is_plain_format(const std::string& format);

// The title to use for the number-th name (1: the title itself, n > 1: with
// " (n)"), cut so that it, a dot and the format fit in 255 bytes.
std::string numbered_title(const std::string& title, const std::string& format, int number);

}  // namespace qel
