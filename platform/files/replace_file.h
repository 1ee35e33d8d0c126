// platform::replace_file: the one way the code writes a file whole, so that a
// crash, a full disk or a power cut leaves either the old content or the new,
// never a mix.
//
// The bytes go to "<file>.tmp" beside the file (created anew with the
// caller's mode, the process umask applied as for any new file; a stale one
// left by a crash is removed first), are flushed to disk, renamed over the
// file, and the folder's entry is flushed too. On any failure the old file is
// left as it was, the temporary is removed, the step is logged, and errno
// tells why.
//
//   if (!platform::replace_file(path, bytes, 0600)) report(errno);
//
// Thread safety: reentrant, no state; any thread may call it. Two threads must
// not replace the same file at once (they would share the temporary): callers
// write each file under their own lock.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// The modes the callers use: a private settings file, and an ordinary one
// (0666 less the umask, as a newly created file gets).
constexpr mode_t private_file_mode = 0600;
constexpr mode_t ordinary_file_mode = 0666;

// True when the file now holds `bytes`; false (errno set, old file kept) if not.
bool replace_file(const std::string& file, const std::string& bytes, mode_t mode);

// The temporary that replace_file writes beside `file`.
std::string replace_file_temporary(const std::string& file);

}  // namespace platform
