// The fixture of the player page's gui tests: a frame holding a real web view
// under the movie host, and what the page reported: each command (with its
// argument; the time and loading ticks left out) and call in order, and the
// video's source at each "run".
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "platform/movie/web_movie_host.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qel_test {

// A real click on the middle of the page's control of that id.
inline void click_page_control(platform::web::web_view& view, const std::string& id) {
  const auto where = view.run_script("(function(){var r=document.getElementById('" + id +
                                     "').getBoundingClientRect();return Math.round(r.left+r.width/2)+' '+"
                                     "Math.round(r.top+r.height/2);})()");
  ASSERT_TRUE(where) << view.last_error();
  const std::size_t blank = where->find(' ');
  const wxRect r = platform::ui::wx_backend::native(view.handle())->GetScreenRect();
  wxUIActionSimulator user;
  user.MouseMove(r.GetLeft() + std::stoi(where->substr(0, blank)), r.GetTop() + std::stoi(where->substr(blank + 1)));
  user.MouseClick();
}

class player_window : public wx_ui {
 protected:
  void SetUp() override {
    wx_ui::SetUp();
    ASSERT_TRUE(frame.create_frame(L"player"));
    ASSERT_TRUE(view.create_child(frame, 1));
    platform::ui::wx_backend::native(frame.handle())->SetClientSize(480, 320);
    platform::ui::wx_backend::native(view.handle())->SetSize(0, 0, 480, 320);
    frame.show(true);
    ASSERT_TRUE(host.create(&view));
    host.on_fs_command = [this](const std::string& c, const std::string& a) {
      if (c == "run") sources.push_back(view.run_script("document.getElementById('video').currentSrc").value_or(""));
      if (c != "play_time_change" && c != "videoPlayPro") heard.push_back(a.empty() ? c : c + " " + a);
    };
    host.on_flash_call = [this](const std::string& r) { heard.push_back(r); };
  }
  void TearDown() override {
    view.destroy();
    frame.destroy();
    wx_ui::TearDown();
  }

  bool heard_text(const std::string& text) const { return std::count(heard.begin(), heard.end(), text) > 0; }
  wxWindow* native_frame() const { return platform::ui::wx_backend::native(frame.handle()); }

  platform::ui::window frame;
  platform::web::wx_web_view view;
  platform::movie::web_movie_host host;
  std::vector<std::string> heard;
  std::vector<std::string> sources;
};

}  // namespace qel_test
