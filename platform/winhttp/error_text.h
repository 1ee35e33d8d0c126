// The layer's own short English texts of the WinHTTP error numbers it sets
// (winhttp.h), for showing to the user.
//
// Thread safety: a constant table; any thread may read it.
#pragma once

namespace platform {
namespace winhttp {

// The text of a WinHTTP error number, or null when the layer has none.
const char* error_text(int error);

}  // namespace winhttp
}  // namespace platform
