/*
 * Derives extension, folder and stem from the stored path on each call, converting between paths
 * and wide text through the platform helpers.
 */
#include "client/records/transfer_records.h"

#include "platform/folders/folders.h"

namespace qel {

void view::down_video::set_path(const std::wstring& value) { path = platform::to_path(value); }

std::wstring view::down_video::extension() const {
  const std::wstring dotted = platform::from_path(path.extension());
  // The test is needed because substr(1) throws on an empty string.
  return dotted.empty() ? dotted : dotted.substr(1);
}

std::wstring view::down_video::folder() const { return platform::from_path(path.parent_path()); }

std::wstring view::down_video::stem() const { return platform::from_path(path.stem()); }

}  // namespace qel
