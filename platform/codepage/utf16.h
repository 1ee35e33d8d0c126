// UTF-16 text (the XML parser's XMLCh, which is char16_t) to and from the wide
// and UTF-8 forms, surrogate pairs included.
//
// Every conversion between the XML parser's strings and ours goes through
// these functions, never through a cast. Invalid input (a lone surrogate) is
// skipped, never reported.
//
// Thread safety: every function is reentrant; any thread may call them.
#pragma once

#include <string>

namespace platform {

// A NUL-terminated UTF-16 text to wide; a null pointer gives the empty string.
std::wstring utf16_to_wide(const char16_t* text);

// Wide (up to its first NUL) to UTF-16.
std::u16string wide_to_utf16(const std::wstring& text);

// A NUL-terminated UTF-16 text to UTF-8; a null pointer gives the empty string.
std::string utf16_to_utf8(const char16_t* text);

}  // namespace platform
