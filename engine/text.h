// The engine's text conversions between the wide form, UTF-8 and the system's
// narrow ("ANSI") encoding, which is UTF-8 here; and the text of the last error.
//
// Every function takes a C string (null counts as empty) and returns a new
// string; input that cannot be converted is skipped.
//
// Thread safety: reentrant; any thread may call them.
#pragma once

#include <string>

namespace tarvex {

std::string WideToAnsi(const wchar_t* text);
std::wstring AnsiToWide(const char* text);
std::wstring Utf8ToWide(const char* text);
std::string WideToUtf8(const wchar_t* text);
std::string AnsiToUtf8(const char* text);
std::string Utf8ToAnsi(const char* text);

inline std::string WideToAnsi(const std::wstring& text) { return WideToAnsi(text.c_str()); }
inline std::wstring AnsiToWide(const std::string& text) { return AnsiToWide(text.c_str()); }

// Appends "%XX" for the byte, with upper-case hexadecimal digits.
void AppendPercentEscape(std::string& out, unsigned char byte);

// The system's text for the calling thread's last error, at most 259 characters,
// without a line end.
std::string GetLastErrorText();

}  // namespace tarvex
