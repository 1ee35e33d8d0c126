// The skin check: loads a skin folder, attaches every top-level object of it
// (skin windows and item templates) to a headless window, walks each tree and
// reports what the program would miss or what would look broken:
//
// - a name from the window's requirements file (see windows/README) that the
//   window lacks, or whose control cannot raise the events the code waits for;
// - a style that the requirements, or a control's <skinstyle>, name and
//   config.xml lacks;
// - a tab whose <page>, or a list whose <scrollbar>, names nothing, and a
//   list whose first child (its item template) is shown;
// - a control outside its parent, and two shown siblings that overlap.
//
// compare_skins tells the names (with their kinds) that one skin has and the
// other lacks, so the two languages stay alike.
//
// Thread safety: the UI thread of a headless application (qel_test::headless_ui).
#pragma once

#include <boost/filesystem/path.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qel_test {

// What the code looks up in one skin window.
struct window_requirements {
  std::wstring window;
  // Control name -> the event codes it must be able to raise (may be none).
  std::map<std::wstring, std::vector<int>> controls;
  std::set<std::wstring> styles;
};

// Reads every "<window>.txt" of the folder. Throws std::runtime_error naming
// the file and line of a line it cannot read.
std::vector<window_requirements> read_requirements(const boost::filesystem::path& folder);

// The problems of the skin whose config.xml is given, one line each ("" lines
// never); empty when it passes.
std::vector<std::string> check_skin(const boost::filesystem::path& config,
                                    const std::vector<window_requirements>& required);

// Every control of the skin as "top-level object/name (kind)".
std::set<std::string> skin_names(const boost::filesystem::path& config);

// The lines of a that b lacks, and of b that a lacks, each prefixed with the
// skin folder's name that has it.
std::vector<std::string> compare_skins(const boost::filesystem::path& a, const boost::filesystem::path& b);

}  // namespace qel_test
