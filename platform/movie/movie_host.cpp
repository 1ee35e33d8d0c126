/*
 * Passes what the movie reports to whichever handler is installed at that moment; without one, the
 * report is dropped with a debug line.
 */
#include "platform/movie/movie_host.h"

#include "platform/log/log.h"

namespace platform::movie {

void movie_host::fs_command(const std::string& command, const std::string& argument) {
  // A copy: the handler may replace itself.
  if (auto handler = on_fs_command)
    handler(command, argument);
  else
    log_line(log_level::debug) << "movie: command not heard: " << command;
}

void movie_host::flash_call(const std::string& request) {
  // Copied for the same reason as in fs_command().
  if (auto handler = on_flash_call)
    handler(request);
  else
    log_line(log_level::debug) << "movie: call not heard: " << request;
}

}  // namespace platform::movie
