// CColorWnd: the skin colour picker of the main window, drawn by the skin
// window "Color_Window". Choosing one of the nine image radios
// ("color_image_0" to "color_image_8") points the image "MainFrame_Window_Image"
// at "main_window_image<n>" and gives it to the main window's skin window
// "MainFrame_Window"; choosing one of the 84 colour radios ("color_radio_0"
// to "color_radio_83") paints every pixel of the image "main_center" that is
// not fully transparent in that colour. The layer redraws what shows the
// changed images; the main window is reached through the skin, by its skin
// window's name.
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <array>
#include <string>

class CColorWnd : public platform::ui::window {
 public:
  // The colour table, Windows colour words (0x00BBGGRR), seven rows of twelve.
  static const std::array<platform::ui::COLORREF, 84> colours;

  // outside_press: the main frame's flag, set to 1 when a left press reaches
  // this window outside its rectangle; may be null.
  explicit CColorWnd(int* outside_press = nullptr);
  ~CColorWnd() override;

  // Makes the window: borderless, top-level, hidden. False when it cannot
  // be made.
  bool Create();

  // The choices by the chosen control's name (the event rows call them):
  // 0 when done, -1 when the name names no image or colour of the window,
  // or the skin has no picture to change.
  int choose_image(const std::wstring& control_name);
  int choose_colour(const std::wstring& control_name);

 protected:
  int on_create() override;
  bool on_pointer(const platform::ui::pointer_event& e) override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_tab(platform::skin::control, std::intptr_t, std::intptr_t) { return 0; }
  int on_image(platform::skin::control source, std::intptr_t, std::intptr_t);
  int on_colour(platform::skin::control source, std::intptr_t, std::intptr_t);

  static const qel::event_row<CColorWnd> events[];

  int* outside_press_;
};
