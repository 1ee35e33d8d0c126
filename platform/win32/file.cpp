/*
 * Wraps a POSIX file descriptor, with -1 in fd_ for no open file; pread and pwrite leave the
 * descriptor's own position alone.
 */
#include "platform/win32/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool file::open_for_reading(const std::string& path) {
  // Closing first keeps the old descriptor from leaking; if the open then fails, the object is
  // left closed.
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0;
}

bool file::create_for_writing(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

void file::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t file::size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

long file::read_at(void* buffer, std::size_t count, std::int64_t offset) const {
  for (;;) {
    const ssize_t got = pread(fd_, buffer, count, offset);
    // Only a read broken off by a signal is repeated; a short count goes to the caller as it is.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool file::write_at(const void* bytes, std::size_t count, std::int64_t offset) const {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    // One call may write less than asked: of 100 bytes with 60 written, the next turn writes 40 at
    // offset + 60.
    const ssize_t wrote = pwrite(fd_, next, count, offset);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of 0 bytes sets no errno, so the caller's last error is supplied here.
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    next += wrote;
    offset += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool file::truncate() const { return ftruncate(fd_, 0) == 0; }

}  // namespace platform
