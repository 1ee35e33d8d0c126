// The well-known folders of the user and of the program.
//
// temp_folder: $TMPDIR when set, else $XDG_CACHE_HOME, else ~/.cache: a per-user
//   folder that survives a restart. Tests set TMPDIR to a folder of their own.
// program_file: the running executable; program_folder: its folder.
// documents_folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
// videos_folder: $XDG_VIDEOS_DIR, else the user's videos folder of the XDG
//   user directories (user-dirs.dirs), else ~/Videos.
// to_path / from_path: wide text <-> file-system path (UTF-8 bytes on disk).
//
// Thread safety: every function may be called from any thread. They read the
// environment, so no thread may change it meanwhile.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

namespace platform {

// Throws boost::filesystem::filesystem_error when no folder can be named.
boost::filesystem::path temp_folder();
boost::filesystem::path program_file();
boost::filesystem::path program_folder();
boost::filesystem::path documents_folder();
boost::filesystem::path videos_folder();

boost::filesystem::path to_path(const std::wstring& text);
std::wstring from_path(const boost::filesystem::path& path);

}  // namespace platform
