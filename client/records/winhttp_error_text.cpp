#include "client/records/winhttp_error_text.h"

#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "platform/winhttp/error_text.h"

#include <cstring>

namespace qel {

namespace {

// The WinHTTP numbers, 12175 (secure failure) included.
bool is_winhttp_error(int code) { return code >= 12000 && code <= 12175; }

}  // namespace

void winhttp_error_text(int code, std::wstring& out) {
  const char* text = nullptr;
  if (is_winhttp_error(code)) {
    // In the window's language, as the texts of the UI table.
    text = platform::winhttp::error_text(code, ui_text.language() == ui_text_table::english
                                                   ? platform::winhttp::text_language::english
                                                   : platform::winhttp::text_language::chinese);
    BOOST_LOG(log::instance()) << "err_msg:" << (text ? text : "");
  } else {
    // The system's English description, whatever the locale.
    text = strerrordesc_np(code);
  }
  out = text ? utf8_to_wide(text) : std::wstring();
}

}  // namespace qel
