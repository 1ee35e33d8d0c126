/*
 * Appends one fixed line per call to a file opened once, counting the written bytes to decide when
 * to empty it.
 */
#include "service/request_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace checksvc {

namespace {
constexpr char line[] = "123.txt\n";
constexpr std::uint64_t line_size = sizeof line - 1;
}  // namespace

request_log::request_log(const std::string& path, std::uint64_t limit) : limit_(limit) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = std::strerror(errno);
}

request_log::~request_log() {
  if (fd_ >= 0) ::close(fd_);
}

void request_log::record() {
  if (fd_ < 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Lines are 8 bytes, so with the default limit 131072 of them fit exactly and the next empties
  // the file first; O_APPEND then writes at offset 0.
  if (size_ + line_size > limit_ && ::ftruncate(fd_, 0) == 0) size_ = 0;
  if (::write(fd_, line, line_size) == static_cast<ssize_t>(line_size)) size_ += line_size;
}

}  // namespace checksvc
