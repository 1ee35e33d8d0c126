// The desktop a tour installs in place of the real one: the recording double
// (platform/desktop/desktop_double.h), answering the pop-up menus and the
// file and folder choosers with what the tour's steps armed, in order:
// a menu choice by the command's text or "#id", chooser paths, or a cancel.
// Whatever comes without an armed answer gets the double's own: no choice,
// cancelled.
//
// Thread safety: UI thread only, as the desktop it stands in for.
#pragma once

#include "platform/desktop/desktop_double.h"

#include <deque>
#include <string>
#include <vector>

namespace qel::tour {

class tour_desktop : public platform::desktop::desktop_double {
 public:
  using HWND = platform::ui::HWND;

  // The next menu chooses the command whose text is `choice` (in submenus
  // too), or whose id is the number after "#".
  void arm_menu(std::string choice);
  // The next chooser answers these paths (a folder chooser the first).
  void arm_paths(std::vector<boost::filesystem::path> paths);
  // The next menu or chooser is cancelled.
  void arm_cancel();

  // How many armed answers no menu or chooser has taken yet.
  std::size_t waiting_answers() const { return armed_.size(); }

  std::optional<int> popup_menu(HWND owner, const platform::desktop::menu_model& menu,
                                std::optional<platform::desktop::screen_point> at) override;
  platform::desktop::chosen_files choose_files(HWND owner,
                                               const platform::desktop::file_request& request) override;
  std::optional<boost::filesystem::path> choose_folder(
      HWND owner, const platform::desktop::folder_request& request) override;

 private:
  struct answer {
    enum { menu, files, cancel } kind;
    std::string choice;
    std::vector<boost::filesystem::path> paths;
  };

  std::deque<answer> armed_;
};

}  // namespace qel::tour
