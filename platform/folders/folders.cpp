/*
 * Names the user's folders from the environment, with a folder under HOME as the last resort, and
 * the program's own from /proc; the paths are neither created nor checked for existence.
 */
#include "platform/folders/folders.h"

#include "platform/codepage/codepage.h"

#include <boost/filesystem/operations.hpp>
#include <glib.h>
#include <boost/system/error_code.hpp>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace fs = boost::filesystem;

namespace {

// An empty variable counts as unset, so TMPDIR="" moves temp_folder on to XDG_CACHE_HOME.
const char* env_value(const char* name) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : nullptr;
}

fs::path home_folder() {
  if (const char* home = env_value("HOME")) return fs::path(home);
  throw fs::filesystem_error("no home folder (HOME is not set)",
                             boost::system::error_code(ENOENT, boost::system::generic_category()));
}

}  // namespace

fs::path temp_folder() {
  if (const char* tmp = env_value("TMPDIR")) return fs::path(tmp);
  if (const char* cache = env_value("XDG_CACHE_HOME")) return fs::path(cache);
  return home_folder() / ".cache";
}

// Linux keeps this link pointing at the running executable, whatever the working directory or
// argv[0]; read_symlink throws when it cannot be read.
fs::path program_file() { return fs::read_symlink("/proc/self/exe"); }

fs::path program_folder() { return program_file().parent_path(); }

fs::path documents_folder() {
  if (const char* docs = env_value("XDG_DOCUMENTS_DIR")) return fs::path(docs);
  return home_folder() / "Documents";
}

fs::path videos_folder() {
  if (const char* videos = env_value("XDG_VIDEOS_DIR")) return fs::path(videos);
  // GLib owns the returned string, so it is copied and not freed; null means no such folder is
  // configured.
  if (const char* videos = g_get_user_special_dir(G_USER_DIRECTORY_VIDEOS)) return fs::path(videos);
  return home_folder() / "Videos";
}

fs::path to_path(const std::wstring& text) { return fs::path(wide_to_ansi(text)); }

std::wstring from_path(const fs::path& path) { return ansi_to_wide(path.string()); }

}  // namespace platform
