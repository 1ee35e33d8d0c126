// Code-page conversions in place of the system's ANSI and named code pages.
//
// The system's narrow ("ANSI") encoding is UTF-8 here, so a conversion to or
// from ANSI is a conversion to or from UTF-8; wide strings are wchar_t (UTF-32).
// Input that cannot be converted is skipped, never reported.
//
// Thread safety: every function is reentrant; any thread may call them.
#pragma once

#include <string>

namespace platform {

// UTF-8 (the ANSI code page) to wide; stops at the first NUL, skips invalid input.
std::wstring ansi_to_wide(const std::string& text);

// Wide to UTF-8 (the ANSI code page); stops at the first NUL, skips invalid input.
std::string wide_to_ansi(const std::wstring& text);

// Converts the whole of a UTF-8 text into the named charset ("gb2312", ...);
// characters the charset lacks are skipped.
std::string utf8_to_charset(const std::string& text, const std::string& charset);

// Converts the whole of a text in the named charset to UTF-8; invalid input is skipped.
std::string charset_to_utf8(const std::string& text, const std::string& charset);

}  // namespace platform
