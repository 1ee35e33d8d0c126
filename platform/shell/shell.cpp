/*
 * Names the current user's folders from the environment, giving none where no usable path is
 * found.
 */
#include "platform/shell/shell.h"

#include "platform/folders/folders.h"

#include <boost/filesystem/operations.hpp>
#include <cstdlib>

namespace platform {
namespace shell {

namespace fs = boost::filesystem;

namespace {

// The variable's value when it holds an absolute path (XDG ignores relative ones).
boost::optional<fs::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty text counts as unset.
  if (!value || !*value) return boost::none;
  const fs::path path(value);
  if (!path.is_absolute()) return boost::none;
  return path;
}

}  // namespace

boost::optional<fs::path> documents_folder() {
  try {
    // The qualifier matters: without it the call would find this same function and recurse.
    return platform::documents_folder();
  } catch (const fs::filesystem_error&) {
    return boost::none;
  }
}

boost::optional<fs::path> startup_folder() {
  // With XDG_CONFIG_HOME=conf and HOME=/home/u, the relative value is passed over and the result
  // is /home/u/.config/autostart.
  if (const auto config = absolute_variable("XDG_CONFIG_HOME")) return *config / "autostart";
  if (const auto home = absolute_variable("HOME")) return *home / ".config" / "autostart";
  return boost::none;
}

fs::path startup_link(const fs::path& startup) { return startup / "Orvane.desktop"; }

}  // namespace shell
}  // namespace platform
