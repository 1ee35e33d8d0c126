/*
 * Overwrites out on each call, whatever it held before.
 */
#include "client/records/status_text.h"

namespace qel {

void is_success_status(const std::wstring& text, bool& out) {
  out = text == L"success" || text == L"true" || text == L"TRUE";
}

}  // namespace qel
