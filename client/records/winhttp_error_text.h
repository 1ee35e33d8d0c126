// qel::winhttp_error_text: the text of an error code that reached the user
// interface without a text of its own.
//
// A WinHTTP code (12000 to 12175) takes the HTTP layer's own text in the
// language of qel::ui_text (Chinese until the English texts are chosen),
// which is also logged as "err_msg:" followed by it; any other code is taken
// as a system error number and gets the system's English description. A code
// that has no text gives the empty string.
//
// Thread safety: reentrant; any thread may call it.
#pragma once

#include <string>

namespace qel {

void winhttp_error_text(int code, std::wstring& out);

}  // namespace qel
