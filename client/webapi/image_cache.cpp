/*
 * Builds a local path for an image from the data folder, a list's sub-folder and the clock. Only
 * the extension comes from the URL, so a path cannot be worked out again from the URL later.
 */
#include "client/webapi/image_cache.h"

#include "client/core/files.h"
#include "platform/folders/folders.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem/operations.hpp>

namespace qel {

namespace fs = boost::filesystem;

std::wstring image_extension(const std::wstring& url) {
  return platform::from_path(platform::to_path(url).extension());
}

std::wstring image_cache_file(const std::wstring& sub_folder, const std::wstring& url) {
  // A name that is empty or all separators makes the search return npos; the min turns that into
  // size(), so substr yields an empty name instead of throwing.
  const std::wstring name = sub_folder.substr(std::min(sub_folder.find_first_not_of(L"\\/"), sub_folder.size()));
  const fs::path folder = platform::to_path(app_data_folder()) / platform::to_path(name);
  if (!fs::exists(folder)) fs::create_directory(folder);
  // Basic ISO form with microseconds: 20131105T143012.123456 (no fraction
  // when the microseconds are 0).
  const std::string stamp = boost::posix_time::to_iso_string(boost::posix_time::microsec_clock::local_time());
  return platform::from_path(folder / stamp) + image_extension(url);
}

}  // namespace qel
