/*
 * Cuts the text at its bars, then pairs the pieces; one bad pair rejects the whole filter.
 */
#include "platform/desktop/file_filter.h"

namespace platform::desktop {

std::optional<std::vector<filter_entry>> parse_filter(const std::wstring& filter) {
  std::vector<std::wstring> pieces;
  std::wstring::size_type from = 0;
  // A closing bar leaves from at size(), so no empty piece follows: "Video|*.mp4|" gives two
  // pieces, "Video|*.mp4|All" three, which is refused.
  while (from < filter.size()) {
    const auto bar = filter.find(L'|', from);
    if (bar == std::wstring::npos) {
      pieces.push_back(filter.substr(from));
      break;
    }
    pieces.push_back(filter.substr(from, bar - from));
    from = bar + 1;
  }
  if (pieces.size() % 2 != 0) return std::nullopt;
  std::vector<filter_entry> entries;
  for (std::size_t i = 0; i < pieces.size(); i += 2) {
    if (pieces[i].empty() || pieces[i + 1].empty()) return std::nullopt;
    entries.push_back({pieces[i], pieces[i + 1]});
  }
  return entries;
}

}  // namespace platform::desktop
