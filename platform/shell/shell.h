// The shell's folders of the current user, and where the client's
// start-with-session link lives.
//
// documents_folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
// startup_folder: the folder of the desktop entries that the session starts at
//   log-in (XDG autostart): $XDG_CONFIG_HOME/autostart when that variable holds
//   an absolute path, else $HOME/.config/autostart when HOME holds one.
// startup_link: the client's link in a startup folder, "Orvane.desktop"; every
//   reader and writer of the link names it through this function.
// Neither folder is created or checked for existence here.
//
// Thread safety: every function may be called from any thread. They read the
// environment, so no thread may change it meanwhile.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/optional.hpp>

namespace platform {
namespace shell {

// Nothing when the folder cannot be named.
boost::optional<boost::filesystem::path> documents_folder();
boost::optional<boost::filesystem::path> startup_folder();

boost::filesystem::path startup_link(const boost::filesystem::path& startup);

}  // namespace shell
}  // namespace platform
