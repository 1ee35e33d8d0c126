/*
 * Answers the menus and choosers a tour meets from one queue of answers armed beforehand. The arm
 * functions append to it; each menu or chooser that opens takes the front entry, hands the
 * resulting choice to the base double, and then returns what the double's own function gives.
 * Since menus and choosers share the queue, answers must be armed in the order the client will ask
 * for them.
 */
#include "client/ui/tour/tour_desktop.h"

#include "client/core/log.h"
#include "platform/codepage/codepage.h"

#include <cstdlib>

namespace qel::tour {
namespace desk = platform::desktop;
namespace {

// The id of the command chosen by text or "#id" in the menu or its submenus.
std::optional<int> find_command(const std::vector<desk::menu_item>& items, const std::string& choice) {
  // A lone "#" has no number and is matched as text; "#42" gives id 42.
  const bool by_id = choice.size() > 1 && choice[0] == '#';
  const int id = by_id ? std::atoi(choice.c_str() + 1) : 0;
  const std::wstring text = platform::ansi_to_wide(choice);
  for (const desk::menu_item& item : items) {
    if (item.type == desk::menu_item::kind::command && (by_id ? item.id == id : item.text == text)) return item.id;
    if (item.type == desk::menu_item::kind::submenu) {
      // The search goes depth first in menu order, so among duplicates the first match wins, even
      // one inside an earlier submenu.
      if (auto found = find_command(item.items, choice)) return found;
    }
  }
  return std::nullopt;
}

// The "tour--->" prefix makes the log watch skip these lines, so an answer's own text cannot end a
// wait for a log line.
void log_answer(const std::string& text) {
  BOOST_LOG_SEV(qel::log::instance(), qel::log::info) << "tour--->desktop: " << text;
}

}  // namespace

void tour_desktop::arm_menu(std::string choice) { armed_.push_back({answer::menu, std::move(choice), {}}); }

void tour_desktop::arm_paths(std::vector<boost::filesystem::path> paths) {
  armed_.push_back({answer::files, "", std::move(paths)});
}

void tour_desktop::arm_cancel() { armed_.push_back({answer::cancel, "", {}}); }

// The front answer is used up even when its kind does not fit: armed chooser paths met by a menu
// cancel that menu.
std::optional<int> tour_desktop::popup_menu(HWND owner, const desk::menu_model& menu,
                                            std::optional<desk::screen_point> at) {
  if (!armed_.empty()) {
    const answer a = armed_.front();
    armed_.pop_front();
    std::optional<int> choice;
    if (a.kind == answer::menu) {
      choice = find_command(menu.items(), a.choice);
      log_answer("menu answered " + a.choice + (choice ? "" : ", which it does not hold: no choice"));
    } else {
      log_answer("menu cancelled");
    }
    answer_menu(choice);
  }
  return desktop_double::popup_menu(owner, menu, at);
}

desk::chosen_files tour_desktop::choose_files(HWND owner, const desk::file_request& request) {
  if (!armed_.empty()) {
    const answer a = armed_.front();
    armed_.pop_front();
    desk::chosen_files chosen;
    if (a.kind == answer::files) {
      chosen.cancelled = false;
      chosen.paths = a.paths;
    }
    log_answer(chosen.cancelled ? "file chooser cancelled" : "file chooser answered");
    answer_files(chosen);
  }
  return desktop_double::choose_files(owner, request);
}

std::optional<boost::filesystem::path> tour_desktop::choose_folder(HWND owner,
                                                                   const desk::folder_request& request) {
  if (!armed_.empty()) {
    const answer a = armed_.front();
    armed_.pop_front();
    std::optional<boost::filesystem::path> chosen;
    // An empty path list ends as a cancel, as does an armed menu choice.
    if (a.kind == answer::files && !a.paths.empty()) chosen = a.paths.front();
    log_answer(chosen ? "folder chooser answered " + chosen->string() : "folder chooser cancelled");
    answer_folder(chosen);
  }
  return desktop_double::choose_folder(owner, request);
}

}  // namespace qel::tour
