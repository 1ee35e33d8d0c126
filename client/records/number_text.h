// Number readers of the reply readers: one decimal number read from element
// text into the caller's variable, as the user's locale writes it.
//
// Leading white space is skipped; an optional sign and the digits are read,
// with the locale's grouping separator accepted between digits; reading stops
// at the first character that cannot continue the number and the rest is
// ignored. When no number can be read (empty text, a letter first) or it is out
// of the target's range, the variable keeps the value it had. The readers never
// throw.
//
// The two-argument forms use the user's locale (the environment's, or the
// classic one when the environment names none that exists); the others take the
// locale to read with.
//
// Thread safety: reentrant; any thread may call them.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace qel {

// A signed 32-bit count.
void wstring_to_int(const std::wstring& text, int& out);
void wstring_to_int(const std::wstring& text, int& out, const std::locale& locale);

// An unsigned count of the records' width (32 bits); a minus sign is out of range.
void wstring_to_ulong(const std::wstring& text, std::uint32_t& out);
void wstring_to_ulong(const std::wstring& text, std::uint32_t& out, const std::locale& locale);

// The same as wstring_to_ulong, for the album's video count.
void wstring_to_uint(const std::wstring& text, std::uint32_t& out);
void wstring_to_uint(const std::wstring& text, std::uint32_t& out, const std::locale& locale);

// A decimal fraction with the locale's decimal separator, and an optional
// exponent ("1.5", "2e3").
void wstring_to_float(const std::wstring& text, float& out);
void wstring_to_float(const std::wstring& text, float& out, const std::locale& locale);

// The user's locale as the two-argument readers use it.
const std::locale& user_locale();

}  // namespace qel
