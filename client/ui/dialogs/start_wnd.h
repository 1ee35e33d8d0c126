// CStartWnd: the start-up window, shown while the main window builds its
// views and controllers: borderless, 400 x 280 pixels, centred on the
// screen, drawn as the skin window "Start_Window", whose animation
// "gif_startPage" plays. The main window opens it before it builds its
// contents and destroys it once they stand.
//
// A skin without "Start_Window" leaves an empty window and a log line; the
// start goes on.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/window.h"

class CStartWnd : public platform::ui::window {
 public:
  static constexpr const wchar_t* skin_window = L"Start_Window";
  static constexpr int width = 400;
  static constexpr int height = 280;

  CStartWnd() = default;
  ~CStartWnd() override;

  // Creates the window, centres it and shows it; false when no window
  // could be made.
  bool open();

 protected:
  int on_create() override;
};
