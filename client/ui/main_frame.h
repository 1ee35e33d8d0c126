// CMainFrame: the client's one top-level window, drawn as the skin window
// "MainFrame_Window" of the skin the application loaded, titled with entry 4
// of the UI text table. For now it is the empty main window: its caption
// buttons close it, and closing it ends the message loop.
//
// Thread safety: UI thread only, like every window; posts from any thread.
#pragma once

#include "client/ui/event_table.h"
#include "platform/ui/window.h"

class CMainFrame : public platform::ui::window {
 public:
  static constexpr const wchar_t* skin_window = L"MainFrame_Window";

  CMainFrame() = default;
  ~CMainFrame() override;

  // Creates the frame, hidden, attached to its skin window; false (and a log
  // line) when there is no skin or the skin has no such window.
  bool create();

 protected:
  int on_create() override;
  void on_close() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  int on_close_click(platform::skin::control, std::intptr_t, std::intptr_t);

  static const qel::event_row<CMainFrame> events[];
};
