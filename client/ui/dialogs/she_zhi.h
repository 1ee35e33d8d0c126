// CSheZhi: the settings drop-down that the main window's settings button
// opens at the pointer. A borderless window drawn as the skin window
// "shezhi_window", placed with its top left corner at the pointer (also near
// the screen's edge), with six entries of which two act:
//   "shezhi_xitongshezhi"  closes the drop-down, then calls the settings
//                          callback with the settings (the main window runs
//                          its system settings dialog there);
//   "shezhi_tuichu"        asks "确定要退出吗？" (the prompt dialog), closes
//                          the drop-down whatever the answer, and calls the
//                          leave callback when the answer was OK.
// The other four ("shezhi_bofang_zhanting", "shezhi_dingshiguanji",
// "shezhi_xiugaizhanghao", "shezhi_zhuxiao_denglu") do nothing here. Escape
// closes it. The callbacks run once the drop-down's window is gone, from
// the message loop, so a dialog they run never shows beside it.
//
// A skin without "shezhi_window" shows entry 59 ("绑定设置窗口失败") in a
// message box and leaves an empty window at the pointer.
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <functional>

namespace qel {
class config_controler;
}

class CSheZhi : public platform::ui::window {
 public:
  static constexpr const wchar_t* skin_window = L"shezhi_window";

  CSheZhi() = default;
  ~CSheZhi() override;

  void set_config(qel::config_controler* settings) { config = settings; }
  void set_on_settings(std::function<void(qel::config_controler*)> run) { on_settings = std::move(run); }
  void set_on_leave(std::function<void()> run) { on_leave = std::move(run); }

  // Creates the drop-down at the pointer and shows it (an open one is
  // closed first); false when no window could be made.
  bool open();
  bool is_open() const { return handle() != 0; }
  void close();

 protected:
  int on_create() override;
  void on_escape() override { close(); }
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  enum action : platform::ui::WPARAM { none, settings, leave };

  int on_nothing(platform::skin::control, std::intptr_t, std::intptr_t) { return 0; }
  int on_settings_click(platform::skin::control, std::intptr_t, std::intptr_t);
  int on_exit_click(platform::skin::control, std::intptr_t, std::intptr_t);
  // Hides the drop-down now and closes it, then acts, from the message loop.
  void close_then(action what);
  void act(action what);

  static const qel::event_row<CSheZhi> events[];

  qel::config_controler* config = nullptr;
  std::function<void(qel::config_controler*)> on_settings;
  std::function<void()> on_leave;
};
