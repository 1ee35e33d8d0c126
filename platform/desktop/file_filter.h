// The file chooser's filter in the form "text|patterns|text|patterns|": a
// shown text and its patterns (separated by ';') per entry; the last bar may
// be left out. An empty text is no filter (every file).
//
// Thread safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

struct filter_entry {
  std::wstring text;
  std::wstring patterns;  // "*.mp4;*.mkv"

  bool operator==(const filter_entry& o) const { return text == o.text && patterns == o.patterns; }
};

// The entries, or nothing when the text is malformed: a text without its
// patterns, empty patterns, or an empty piece between bars.
std::optional<std::vector<filter_entry>> parse_filter(const std::wstring& filter);

}  // namespace platform::desktop
