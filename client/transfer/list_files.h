// The per-user list files of the transfer controllers in the client's data
// folder (download.xml behind the sign-in name, upload.xml behind the display
// name). They are written whole with platform::replace_file.
//
// A user name is put in front of the file name with "/", "%" and control
// characters written as %XX (upper-case hex of each UTF-8 byte), so that no
// name can lead out of the data folder or split the file name; every other
// character stays as it is.
//
// Thread safety: reentrant; no state. Two threads must not replace one file at
// once (the controllers write under their own locks).
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace qel {

// The user name as the front of a file name.
std::wstring escape_file_name(const std::wstring& user_name);

// <data folder>/<escaped user name><list_name>, such as
// user_list_file(L"ann", L"download.xml"). Throws what app_data_folder throws.
boost::filesystem::path user_list_file(const std::wstring& user_name, const std::wstring& list_name);

// Keeps the text of a list file that could not be read as "<file>.broken"
// beside it (replacing an older one): the controllers go on with an empty list
// and their next write replaces the file, which must not lose what it held.
// Logs what it did; false when the copy could not be written.
bool keep_unreadable_list(const boost::filesystem::path& file, const std::string& text);

}  // namespace qel
