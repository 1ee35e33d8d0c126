// qel::replace_file: writes a whole file so that a crash, a full disk or a
// write error never leaves it half written. The bytes go to a new temporary
// file beside it, which is flushed to disk, closed and then renamed over the
// file; on any failure the temporary file is removed, the old file stays as it
// was and the reason is logged. The new file is readable by its owner only.
//
// Thread safety: reentrant. Two writers of one file at once leave one of the
// two contents whole.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

namespace qel {

// True when `file` now holds exactly `bytes`.
bool replace_file(const boost::filesystem::path& file, const std::string& bytes);

}  // namespace qel
