// CMiniShutoff: the small dialog that schedules a shutdown of the computer,
// drawn from the skin window "shezhi_dingshiguanji_window2": when all
// transfers have ended, or a chosen number of minutes from now.
//
// It edits only the two shutdown fields of the settings (`shuttype`, `time`)
// of the `qel::config_controler` given with set_config. Each creation of its
// window loads them: not enabled is type 1, after the transfers type 2,
// after `minutes` type 3 with `time`. OK stores them and saves the settings,
// which notifies the shutdown timer; the close button and Escape change
// nothing. The time list starts disabled whatever the mode: choosing the
// timed radio enables it.
//
// A save that fails puts the two fields back, logs, shows the error in the
// prompt dialog and keeps the dialog open.
//
// Thread safety: UI thread only; the observers run on it inside the save.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

namespace qel {
class config_controler;
}

class CMiniShutoff : public platform::ui::dialog {
 public:
  explicit CMiniShutoff(platform::ui::window* parent = nullptr);
  ~CMiniShutoff() override;

  void set_config(qel::config_controler* settings) { config = settings; }

  int enabled_state() const { return enabled; }
  int after_tasks_state() const { return after_tasks; }
  int chosen_minutes() const { return minutes; }

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  using control = platform::skin::control;

  int on_close_click(control, std::intptr_t, std::intptr_t);
  int on_ok_click(control, std::intptr_t, std::intptr_t);
  int on_enable_check(control, std::intptr_t, std::intptr_t);
  int on_time_choice(control, std::intptr_t, std::intptr_t);
  int on_after_tasks_radio(control, std::intptr_t, std::intptr_t);
  int on_after_time_radio(control, std::intptr_t, std::intptr_t);

  control find(const wchar_t* name) const;
  void show_state();

  static const qel::event_row<CMiniShutoff> events[];

  qel::config_controler* config = nullptr;
  control time_list;
  int enabled = 0;
  int after_tasks = 0;
  int minutes = 0;
};
