// qel::file_md5: the MD5 digest (RFC 1321) of a whole file, on Crypto++.
//
// Thread safety: keeps no state; any thread may call it.
#pragma once

#include <string>

namespace qel {

// 32 upper-case hexadecimal digits, or "" when the file cannot be read.
std::string file_md5(const std::wstring& path);

}  // namespace qel
