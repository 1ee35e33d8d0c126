#include "client/records/winhttp_error_text.h"

#include "client/core/log.h"
#include "client/core/text.h"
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
    text = platform::winhttp::error_text(code);
    BOOST_LOG(log::instance()) << "err_msg:" << (text ? text : "");
  } else {
    // The system's English description, whatever the locale.
    text = strerrordesc_np(code);
  }
  out = text ? utf8_to_wide(text) : std::wstring();
}

}  // namespace qel
