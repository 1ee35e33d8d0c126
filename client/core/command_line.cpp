/*
 * Picks the link out of the start arguments: {"client", "x:1"} gives "x:1".
 */
#include "client/core/command_line.h"

#include "client/core/text.h"

namespace qel {

std::wstring command_line_link(const std::vector<std::string>& items) {
  return items.size() == 2 ? utf8_to_wide(items[1]) : std::wstring();
}

}  // namespace qel
