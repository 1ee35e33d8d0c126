/*
 * Renames a file without replacing an existing target, by trying up to three methods in turn.
 */
#include "client/transfer/file_moves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qel {

namespace {

boost::system::error_code error_of(int number) {
  return boost::system::error_code(number, boost::system::system_category());
}

}  // namespace

boost::system::error_code rename_no_replace(const boost::filesystem::path& from, const boost::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  // These three errors mean that the no-replace flag is not supported here; another one, such as
  // EEXIST, is the final answer.
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error_of(error);

  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return {};
  }
  if (errno == EEXIST || errno == ENOENT) return error_of(errno);

  struct stat existing;
  // lstat does not follow links, so a dangling symbolic link also counts as an existing name.
  if (::lstat(to.c_str(), &existing) == 0) return error_of(EEXIST);
  if (std::rename(from.c_str(), to.c_str()) != 0) return error_of(errno);
  return {};
}

}  // namespace qel
