// The joined file as it is written: a temporary file beside the output, renamed
// to the output's name only once it is complete, and never over an existing
// file. When the program is ended by SIGTERM, SIGINT or SIGHUP while writing,
// the temporary file is removed and the program dies by that signal, so an
// ended join leaves no output behind; a signal after the rename ends the
// program with status 0, since the join is done.
//
// Thread safety: one object per process (it owns the signal handlers), used by
// the main thread.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace join {

class temp_output {
 public:
  // Creates the temporary file in the output's folder; throws
  // std::runtime_error when it cannot.
  explicit temp_output(const boost::filesystem::path& output);
  // Removes the temporary file unless it was committed.
  ~temp_output();
  temp_output(const temp_output&) = delete;
  temp_output& operator=(const temp_output&) = delete;

  const boost::filesystem::path& path() const { return temp_; }

  // Renames the temporary file to the output; throws std::runtime_error (the
  // temporary file then goes) when the output exists or the rename fails.
  void commit();

 private:
  boost::filesystem::path output_;
  boost::filesystem::path temp_;
  bool committed_ = false;
};

}  // namespace join
