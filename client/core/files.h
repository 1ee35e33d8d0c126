// File and folder helpers of the client.
//
// Thread safety: all helpers are reentrant and keep no state.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace qel {

// The file's size in MiB (bytes / 1,048,576); 0 when it cannot be opened.
double file_size_mb(const std::wstring& path);

// The whole content of a file with CR LF read as LF, or the empty string when
// it cannot be opened or read.
std::string read_file(const std::wstring& path);

// The client's data folder ("Orvane" under the user's temporary folder),
// created (one level) when missing. Throws boost::filesystem::filesystem_error
// when it cannot be named or made.
std::wstring app_data_folder();

// A file of the program's folder named as the text table names it, with
// backslashes ("\Skin_EN\config.xml"): the program folder joined with each
// non-empty part.
boost::filesystem::path program_relative(const std::wstring& table_path);

}  // namespace qel
