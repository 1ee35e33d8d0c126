#include "platform/files/replace_file.h"

#include "platform/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Logs the failed step and leaves errno as the step set it.
bool failed(const char* step, const std::string& file, int error) {
  log_line(log_level::error) << "replace_file--->" << step << " " << file << ": " << std::strerror(error);
  errno = error;
  return false;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes the folder's entries (the rename) to disk; a failure there does not
// undo the replacement, so it is not reported.
void sync_folder_of(const std::string& file) {
  const std::string::size_type slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::string replace_file_temporary(const std::string& file) { return file + ".tmp"; }

bool replace_file(const std::string& file, const std::string& bytes, mode_t mode) {
  const std::string temporary = replace_file_temporary(file);
  // A stale temporary (even a link someone left there) is removed, so the new
  // one is ours, created with the caller's mode.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return failed("remove", temporary, errno);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return failed("create", temporary, errno);

  if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return failed("write", temporary, error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed("close", temporary, error);
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failed("rename", file, error);
  }
  sync_folder_of(file);
  return true;
}

}  // namespace platform
