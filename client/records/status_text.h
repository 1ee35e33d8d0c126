// qel::is_success_status: the status test of every reply reader.
//
// Thread safety: reentrant, keeps no state.
#pragma once

#include <string>

namespace qel {

// Sets `out` to true exactly when `text` is "success", "true" or "TRUE" as a
// whole (case-sensitive, no trimming), and to false for every other text.
void is_success_status(const std::wstring& text, bool& out);

}  // namespace qel
