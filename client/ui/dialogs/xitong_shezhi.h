// CXitongShezhi: the modal dialog in which the user edits the client's
// settings, drawn from the skin window "shezhi_xitongshezhi_window3".
//
// It works on a copy of the settings (`qel::config_controler`, given with
// set_config before every run): each creation loads the copy, the controls
// edit it, and OK writes it back and saves the settings file, which notifies
// every observer once. Cancel, the close button and Escape drop the copy.
// Restoring the defaults (after a yes in the prompt dialog) resets and saves
// the settings at once and shows them again; the dialog stays open.
//
// Boxes: "jibenshezhi_edit_baocunmulu" holds the download folder (the folder
// chooser writes there too), "jibenshezhi_edit_cunchu" the size limit, read
// as a number from each text the user types; a text without a number from 0
// up keeps the limit as it was.
//
// A save that fails (the settings file cannot be written) puts the settings
// back as they were before, logs, shows the error in the prompt dialog and
// keeps the dialog open with the user's edits.
//
// The update-mode radio is recorded in update_mode() only.
//
// Thread safety: UI thread only; the observers run on it inside the save.
#pragma once

#include "client/ui/event_table.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <string>

namespace qel {
class config_controler;
}

class CXitongShezhi : public platform::ui::dialog {
 public:
  // The dialog's copy of the settings; the fields carry the settings' names.
  struct settings_copy {
    int autorun = 0;
    int prompt = 0;
    int pallet = 0;
    int shutdown_box = 0;  // the scheduled-shutdown box's last state
    std::wstring path;
    int maxsize = 0;
    int maxupcount = 3;
    int maxdowncount = 3;
    int time = 0;
    int shuttype = 1;
  };

  explicit CXitongShezhi(platform::ui::window* parent = nullptr);
  ~CXitongShezhi() override;

  void set_config(qel::config_controler* settings) { config = settings; }

  const settings_copy& edited() const { return copy; }
  int update_mode() const { return update_mode_; }

 protected:
  int on_create() override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  using control = platform::skin::control;

  int on_cancel_click(control, std::intptr_t, std::intptr_t);
  int on_restore_click(control, std::intptr_t, std::intptr_t);
  int on_ok_click(control, std::intptr_t, std::intptr_t);
  int on_browse_click(control, std::intptr_t, std::intptr_t);
  int on_autorun_check(control, std::intptr_t, std::intptr_t);
  int on_prompt_check(control, std::intptr_t, std::intptr_t);
  int on_tray_radio(control, std::intptr_t, std::intptr_t);
  int on_exit_radio(control, std::intptr_t, std::intptr_t);
  int on_shutdown_check(control, std::intptr_t, std::intptr_t);
  int on_after_tasks_radio(control, std::intptr_t, std::intptr_t);
  int on_after_time_radio(control, std::intptr_t, std::intptr_t);
  int on_path_typed(control, std::intptr_t, std::intptr_t);
  int on_maxsize_typed(control, std::intptr_t, std::intptr_t);
  int on_upload_count(control, std::intptr_t, std::intptr_t);
  int on_download_count(control, std::intptr_t, std::intptr_t);
  int on_time_choice(control, std::intptr_t, std::intptr_t);
  int on_update_radio(control, std::intptr_t, std::intptr_t);

  control find(const wchar_t* name) const;
  void fill_lists();
  void load_copy();
  void show_copy();
  // Saves the settings; on failure puts `before` back into them, tells the
  // user and returns false.
  bool save(const settings_copy& before);

  static const qel::event_row<CXitongShezhi> events[];

  qel::config_controler* config = nullptr;
  int update_mode_ = 0;
  settings_copy copy;
  control maxsize_box;
  control update_radio;
};
