/*
 * Empties a picture folder at most once per process. The public function notes the name in a
 * static set, then builds the path and hands it to empty_folder, which logs an entry it cannot
 * delete and goes on with the next.
 */
#include "client/core/cache_folder.h"

#include "client/core/files.h"
#include "client/core/log.h"
#include "platform/folders/folders.h"

#include <boost/filesystem/operations.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include <set>

namespace qel {

namespace fs = boost::filesystem;

namespace {

void empty_folder(const fs::path& folder) {
  boost::system::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
    boost::system::error_code removal;
    // A link inside is removed itself, never followed.
    fs::remove_all(entry->path(), removal);
    if (removal)
      BOOST_LOG_SEV(log::instance(), log::warning)
          << "empty_cache_folder_once--->删除失败: " << entry->path().string() << " " << removal.message();
  }
  if (ec) BOOST_LOG_SEV(log::instance(), log::warning) << "empty_cache_folder_once--->" << folder.string() << " "
                                                       << ec.message();
}

}  // namespace

void empty_cache_folder_once(const std::wstring& name) {
  static boost::mutex lock;
  static std::set<std::wstring> emptied;
  // Held during the deletion too, so a second caller for the same name returns only once the
  // folder has been dealt with; callers for other names wait as well.
  boost::lock_guard<boost::mutex> hold(lock);
  // The name is recorded before the deletion, so a failed attempt is not repeated in this run.
  if (!emptied.insert(name).second) return;
  try {
    empty_folder(platform::to_path(app_data_folder()) / platform::to_path(name));
  } catch (const fs::filesystem_error& e) {
    BOOST_LOG_SEV(log::instance(), log::warning) << "empty_cache_folder_once--->" << e.what();
  }
}

}  // namespace qel
