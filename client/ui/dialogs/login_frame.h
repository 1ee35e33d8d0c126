// qel::login_frame: the main frame as the sign-in dialog sees it. The frame
// implements it; tests give a small double, so the dialog runs without the
// frame.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/types.h"

namespace qel {

class login_frame {
 public:
  virtual ~login_frame() = default;

  // The frame's step after a sign-in the dialog ended with OK.
  virtual void OnSignedIn() = 0;
  // The frame's window, whose "btn_login" the dialog's cancel button gives
  // back its pointer look.
  virtual platform::ui::HWND frame_handle() const = 0;
};

}  // namespace qel
