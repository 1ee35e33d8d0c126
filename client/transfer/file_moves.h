// Moving a file to a new name in the same folder without ever replacing a file
// that already has that name: the joined video never overwrites another one.
//
// Thread safety: reentrant; no state.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

namespace qel {

// Renames `from` to `to`; fails with EEXIST when `to` exists. Uses the file
// system's no-replace rename, or a hard link where it has none; a file system
// with neither gets a check before a plain rename.
boost::system::error_code rename_no_replace(const boost::filesystem::path& from, const boost::filesystem::path& to);

}  // namespace qel
