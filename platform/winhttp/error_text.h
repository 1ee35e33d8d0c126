// The layer's own short texts of the WinHTTP error numbers it sets
// (winhttp.h), in English and in Chinese, for showing to the user.
//
// Thread safety: a constant table; any thread may read it.
#pragma once

namespace platform {
namespace winhttp {

enum class text_language { english, chinese };

// The text of a WinHTTP error number in that language (UTF-8), or null when
// the layer has none.
const char* error_text(int error, text_language language = text_language::english);

}  // namespace winhttp
}  // namespace platform
