// What the main frame's gui tests do alike: the screen saver double a
// frame's parts make, the local site's account signed in on a made frame,
// a transfer list's row, and a real drag of the frame by its caption.
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "client/controllers/user.h"
#include "client/core/text.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/views/task_row.h"
#include "platform/desktop/screen_saver.h"
#include "tests/fakesite/web_api.h"

#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel_test {

// A frame_parts::make_screen_saver whose double is in `state` and writes what
// it is asked into `asked` (which outlives the frame).
inline std::function<std::unique_ptr<platform::desktop::screen_saver_service>()> saver_double(
    platform::desktop::saver_state state, std::vector<std::string>* asked) {
  return [state, asked] { return std::make_unique<platform::desktop::screen_saver_double>(state, asked); };
}

// Signs the site's account in as the frame's user and, once the site took
// it, tells the frame as the sign-in does; whether the site took it.
inline bool sign_in(CMainFrame& frame, const fakesite::web_api& site) {
  auto& user = const_cast<qel::user&>(frame.signed_in_user());
  user.username = qel::utf8_to_wide(site.current_account().username);
  user.password = qel::utf8_to_wide(site.current_account().password);
  if (!user.login()) return false;
  frame.OnSignedIn();
  return true;
}

// A transfer list's row as the views add it: 120.00M, standing still, saved
// in /home/user/Videos.
inline qel::task_row transfer_row(const std::wstring& id, const std::wstring& title, int state) {
  qel::task_row row;
  row.id = id;
  row.title = title;
  row.state = state;
  row.size = L"120.00M";
  row.speed = L"0kb/s";
  row.file_name = L"/home/user/Videos";
  return row;
}

// A press in the caption's empty middle of the frame at `from`, a move by
// (40, 25) in steps, a release.
inline void drag_caption(const platform::ui::rect& from) {
  const int x = from.left + 300, y = from.top + 30;
  wxUIActionSimulator user;
  user.MouseMove(x, y);
  user.MouseDown();
  for (int step = 1; step <= 4; ++step) user.MouseMove(x + 10 * step, y + 6 * step + (step == 4 ? 1 : 0));
  user.MouseUp();
}

// Whether the frame has come to its place after drag_caption(from), the
// release handled too: on a slow machine the window reaches its place before
// the release arrives, and a click's move would then still drag it.
inline bool moved_by_drag(const CMainFrame& frame, const platform::ui::rect& from) {
  return frame.window_rect().left == from.left + 40 && frame.window_rect().top == from.top + 25 &&
         !frame.caption_pressed();
}

}  // namespace qel_test
