// Text helpers of the client: UTF-8 / wide / GB2312 conversions and digit
// grouping (URL-encoding is in url_encode.h).
//
// Narrow strings hold UTF-8 unless a helper says otherwise.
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

// The whole GB2312 string -> UTF-8; bytes that are no GB2312 are skipped.
std::string gb2312_to_utf8(const std::string& text);

// Inserts "," between groups of three digits, counted from the right.
void add_thousands_separators(std::wstring& digits);

// UTF-8 text as XML or HTML character data or attribute value: "&", "<", ">",
// '"' and "'" become entities.
std::string xml_escaped(const std::string& text);

}  // namespace qel
