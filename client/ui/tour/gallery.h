// The tour's output folder: a screenshot per step, the list of them with
// their captions (gallery.tsv), the index.html gallery made from that list,
// the figures each client process of the tour measured (figures.txt), and
// the hand-over state between the processes of one tour (state).
//
// Several processes of one tour write the same folder one after another (a
// restart, a second copy), so everything is appended or rewritten whole from
// the files, never kept only in memory.
//
// Thread safety: one thread at a time.
#pragma once

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qel::tour {

struct picture {
  std::string file;     // name inside the folder
  std::string caption;  // the step's name and what it did
  bool failed = false;
  std::string detail;   // for a failed step: what it waited for
};

// Where a tour stands: the next step to run, or its end with the exit code.
struct progress {
  std::size_t next = 0;
  bool done = false;
  int code = 0;
};

class gallery {
 public:
  explicit gallery(boost::filesystem::path folder);

  const boost::filesystem::path& folder() const { return folder_; }

  // A tour from its first step: removes the pictures, list, figures and state
  // of an earlier one.
  void reset();

  // The file name of the screenshot of step number `index` (from 0).
  std::string picture_name(std::size_t index, const std::string& step_name, bool failed) const;

  // Adds a picture to the list and writes index.html again.
  void add(const picture& p);
  std::vector<picture> pictures() const;

  // Adds a line of figures and writes index.html again.
  void add_figures(const std::string& line);

  void save_progress(const progress& p);
  std::optional<progress> load_progress() const;

 private:
  void write_index() const;

  boost::filesystem::path folder_;
};

}  // namespace qel::tour
