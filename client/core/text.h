// Text helpers of the client: UTF-8 / wide / GB2312 conversions, URL-encoding
// of form values and digit grouping.
//
// Narrow strings hold UTF-8 unless a helper says otherwise. The system's ANSI
// code page is UTF-8 here, so url_encode loses no character.
//
// Thread safety: all helpers are reentrant and keep no state.
#pragma once

#include <string>

namespace qel {

// UTF-8 up to the first NUL -> wide; invalid input is skipped.
std::wstring utf8_to_wide(const std::string& text);

// Wide up to the first NUL -> UTF-8; invalid input is skipped.
std::string wide_to_utf8(const std::wstring& text);

// The whole UTF-8 string -> GB2312; characters GB2312 lacks are skipped.
std::string utf8_to_gb2312(const std::string& text);

// Inserts "," between groups of three digits, counted from the right.
void add_thousands_separators(std::wstring& digits);

// URL-encodes an ANSI (UTF-8) text into out, at most capacity - 1 characters
// and a NUL; the text is cut before an escape that would not fit, never inside.
// Letters, digits, "-", "." and "~" stay; a space becomes "+"; every other byte
// becomes "%XX" with upper- or lower-case hex digits.
// Returns false (out untouched) for a null text or out or a capacity <= 0, and
// false with an empty out for an empty text; true otherwise.
bool url_encode_ansi(const char* text, char* out, int capacity, bool upper_case);

// URL-encodes a wide text for a form body (lower-case hex digits), whole:
// there is no length limit.
std::wstring url_encode(const std::wstring& value);

}  // namespace qel
