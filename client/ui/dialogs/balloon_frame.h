// qel::balloon_frame: the main frame as the upload editor and the my-video
// edit dialog see it: the window that owns their choosers and the tray
// balloon that shows their web errors. The frame implements it; tests give a
// small double, so the dialogs run without the frame.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/types.h"

#include <string>

namespace qel {

class exception_base;

class balloon_frame {
 public:
  virtual ~balloon_frame() = default;

  // A balloon with a title and a text on the tray icon, for the window.
  virtual void ShowTrayBalloon(platform::ui::HWND window, const std::wstring& title,
                               const std::wstring& text) = 0;
  // The frame's window.
  virtual platform::ui::HWND frame_handle() const = 0;
};

// A web error for the user: logged with where it was caught, then the
// frame's balloon "error" with the text of the error's code (none without
// a frame).
void show_error_balloon(balloon_frame* frame, const exception_base& error, const char* where);

}  // namespace qel
