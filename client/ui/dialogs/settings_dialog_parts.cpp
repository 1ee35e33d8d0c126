/*
 * Gives the settings dialogs their common steps for controls and for saving. The minutes travel as
 * item data: fill_shutdown_times attaches them and item_data reads them back by a choice event's
 * index, so a dialog need not parse the displayed texts. save_settings turns an error into a log
 * line, a modal prompt and a false result, on which the caller can undo its changes.
 */
#include "client/ui/dialogs/settings_dialog_parts.h"

#include "client/controllers/config_controler.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/prompt_dialog.h"
#include "platform/skin/toolkit.h"

#include <boost/exception/diagnostic_information.hpp>

#include <string>

namespace qel {

namespace {

// Entries 37 to 43 of the text table name these delays.
constexpr int shutdown_minutes[] = {15, 30, 45, 60, 90, 120, 180};
constexpr std::size_t first_time_text = 37;

}  // namespace

void fill_shutdown_times(const platform::skin::control& list) {
  list.clear_items();
  for (std::size_t i = 0; i < std::size(shutdown_minutes); ++i) {
    // The array and the text table must keep the same order: i = 3 pairs entry 40 with 60 minutes.
    list.add_item(ui_text[first_time_text + i], static_cast<std::uintptr_t>(shutdown_minutes[i]));
  }
}

void show_radio(const platform::skin::control& radio, bool checked, bool enabled) {
  radio.set_check(checked ? 1 : 0);
  radio.set_enabled(enabled);
  platform::skin::Plugin_Redraw(radio, 1);
}

std::optional<int> item_data(const platform::skin::control& list, std::intptr_t index) {
  const platform::skin::properties p = list.props();
  // With seven items, 0 to 6 pass, while -1 and 7 give none.
  if (index < 0 || index >= static_cast<std::intptr_t>(p.items.size())) return std::nullopt;
  return static_cast<int>(p.items[static_cast<std::size_t>(index)].data);
}

bool save_settings(config_controler& settings, platform::ui::window& owner, const char* who) {
  std::string message;
  try {
    settings.Save();
    return true;
  } catch (const exception_base& e) {
    const exception_param* p = error_param(e);
    // An error without parameters still needs a text for the prompt.
    message = p ? p->message : std::string("config_controler::Save");
    BOOST_LOG_SEV(log::instance(), log::error)
        << who << "--->保存设置失败: " << boost::diagnostic_information(e);
  } catch (const std::exception& e) {
    message = e.what();
    BOOST_LOG_SEV(log::instance(), log::error) << who << "--->保存设置失败: " << message;
  }
  CPromptDialog prompt(&owner);
  prompt.set_text(utf8_to_wide(message));
  prompt.do_modal();
  return false;
}

}  // namespace qel
