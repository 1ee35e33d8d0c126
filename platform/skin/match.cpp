/*
 * Matches a name against a pattern, exactly up to a star, which accepts whatever is left.
 */
#include "platform/skin/toolkit.h"

namespace platform::skin {

int MatchString(const wchar_t* pattern, const wchar_t* name) {
  if (!pattern || !name) return 0;
  for (;; ++pattern, ++name) {
    if (*pattern == L'*') return 1;
    if (*pattern != *name) return 0;
    if (*pattern == L'\0') return 1;
  }
}

}  // namespace platform::skin
