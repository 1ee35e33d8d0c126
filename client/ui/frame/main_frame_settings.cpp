// CMainFrame and its settings dialogs: the system settings, the scheduled
// shutdown, the about box and the settings drop-down.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/config_controler.h"
#include "client/core/log.h"

namespace {

void log_default(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }

// A dialog whose window exists (opened modeless, or already running) comes
// to the front; otherwise it runs modally.
void show_or_run(platform::ui::dialog& dialog, const char* name) {
  if (dialog.handle()) {
    log_default(std::string("CMainFrame--->") + name + " shown again");
    dialog.show(true);
    dialog.raise();
    return;
  }
  const int result = dialog.do_modal();
  log_default(std::string("CMainFrame--->") + name + " closed with " + std::to_string(result));
}

}  // namespace

void CMainFrame::GiveShutoffSettings() { shutoff_dialog_.set_config(config_.get()); }

void CMainFrame::ShowShutoffDialog() { show_or_run(shutoff_dialog_, "CMiniShutoff"); }

void CMainFrame::ShowSettingsDialog() {
  if (!settings_dialog_.handle()) settings_dialog_.set_config(config_.get());
  show_or_run(settings_dialog_, "CXitongShezhi");
}

void CMainFrame::ShowAboutDialog() { show_or_run(about_dialog_, "CAboutDlg"); }

void CMainFrame::ShowSettingsForPlayer() {
  CXitongShezhi dialog(this);
  dialog.set_config(config_.get());
  dialog.do_modal();
}

void CMainFrame::ShowSettingsMenu() {
  settings_menu_.set_config(config_.get());
  settings_menu_.set_on_settings([this](qel::config_controler* settings) {
    settings_menu_dialog_.set_config(settings);
    show_or_run(settings_menu_dialog_, "CSheZhi's CXitongShezhi");
  });
  settings_menu_.set_on_leave([this] { ExitClient(); });
  if (!settings_menu_.open()) log_default("CMainFrame::ShowSettingsMenu--->the drop-down cannot be made");
}
