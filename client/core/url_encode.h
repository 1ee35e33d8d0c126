// URL-encoding of form values and query parts.
//
// The system's ANSI code page is UTF-8 here, so url_encode loses no character.
//
// Thread safety: reentrant, no state; any thread may call them.
#pragma once

#include <string>

namespace qel {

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
