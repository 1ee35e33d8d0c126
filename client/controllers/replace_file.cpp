/*
 * Puts new content in place in one step: the bytes go to a uniquely named sibling of the target,
 * which is renamed over it last. Each step runs only if the one before succeeded, and each failure
 * ends in failed(), which logs the reason and supplies the false result.
 */
#include "client/controllers/replace_file.h"

#include "client/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qel {

namespace {

bool failed(const char* step, const boost::filesystem::path& file, int error) {
  BOOST_LOG_SEV(log::instance(), log::error)
      << "replace_file--->" << step << " " << file.string() << ": " << std::strerror(error);
  return false;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so EIO is stored to give the log a reason.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool replace_file(const boost::filesystem::path& file, const std::string& bytes) {
  // Staying in the target's folder keeps both names on one file system, which rename needs.
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
  if (fd < 0) return failed("create", temporary, errno);

  if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
    // Saved first, because close and unlink may overwrite errno.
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
  return true;
}

}  // namespace qel
