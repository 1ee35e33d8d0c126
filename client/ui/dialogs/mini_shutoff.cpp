/*
 * Runs the shutdown-schedule dialog over a settings object that it borrows. Creating the window
 * copies the two settings fields into the members enabled, after_tasks and minutes; the skin's
 * events then change these copies and the look of the controls, and the OK handler writes them
 * back and saves. So set_config has to come before the dialog runs, and leaving it by another way
 * than OK keeps the settings as they were.
 */
#include "client/ui/dialogs/mini_shutoff.h"

#include "client/controllers/config_controler.h"
#include "client/core/log.h"
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/settings_dialog_parts.h"

#include <cstdint>

namespace {

using platform::skin::control;

constexpr const wchar_t* enable_box = L"dingshiguanji_check_qidong";
constexpr const wchar_t* after_tasks_radio = L"dingshiguanji_radio_renwu";
constexpr const wchar_t* after_time_radio = L"dingshiguanji_radio_shijian";
constexpr const wchar_t* time_list_name = L"dingshiguanji_time";

// What the debugger output had: a debug line in the log.
void trace(const char* text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << text; }

}  // namespace

const qel::event_row<CMiniShutoff> CMiniShutoff::events[] = {
    {L"dingshiguanji_close", platform::skin::clicked, &CMiniShutoff::on_close_click},
    {L"dingshiguanji_queding", platform::skin::clicked, &CMiniShutoff::on_ok_click},
    {enable_box, platform::skin::check_toggled, &CMiniShutoff::on_enable_check},
    {time_list_name, platform::skin::choice_made, &CMiniShutoff::on_time_choice},
    {after_tasks_radio, platform::skin::radio_chosen, &CMiniShutoff::on_after_tasks_radio},
    {after_time_radio, platform::skin::radio_chosen, &CMiniShutoff::on_after_time_radio},
    {nullptr, 0, nullptr},
};

CMiniShutoff::CMiniShutoff(platform::ui::window* parent) : dialog(parent) {}

// The window goes while the object is still whole: once the base destructor runs, a message could
// no longer reach this class's on_message.
CMiniShutoff::~CMiniShutoff() { destroy(); }

control CMiniShutoff::find(const wchar_t* name) const { return platform::skin::GetPluginByName(handle(), name); }

int CMiniShutoff::on_create() {
  // The OK handler uses config without testing it, so no window may come up without one.
  if (!config) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CMiniShutoff::OnCreate--->没有设置对象";
    return -1;
  }
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"shezhi_dingshiguanji_window2")) {
    // The window still opens (empty); Escape and the close box end it.
    BOOST_LOG_SEV(qel::log::instance(), qel::log::warning) << "绑定定时关机窗口失败";
  }
  time_list = find(time_list_name);
  if (time_list) qel::fill_shutdown_times(time_list);
  // As enabled/after_tasks, type 1 gives 0/0, type 2 gives 1/1 and type 3 gives 1/0.
  enabled = config->shuttype != 1 ? 1 : 0;
  after_tasks = config->shuttype == 2 ? 1 : 0;
  minutes = config->time;
  // Comes after the list is filled and the members are loaded, because it selects the item whose
  // data equals minutes.
  show_state();
  time_list.set_enabled(false);
  return 0;
}

platform::ui::LRESULT CMiniShutoff::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

// Draws the members into the controls, or nothing if one of the four is not found. With the box
// cleared both radios are off and disabled; otherwise after_tasks decides which one of them is on.
void CMiniShutoff::show_state() {
  const control box = find(enable_box), tasks = find(after_tasks_radio), timed = find(after_time_radio);
  if (!box || !tasks || !timed || !time_list) return;
  if (enabled) {
    box.set_check(1);
    qel::show_radio(tasks, after_tasks != 0, true);
    qel::show_radio(timed, after_tasks == 0, true);
  } else {
    box.set_check(0);
    qel::show_radio(tasks, false, false);
    qel::show_radio(timed, false, false);
  }
  time_list.select_data(static_cast<std::uintptr_t>(minutes));
}

int CMiniShutoff::on_close_click(control, std::intptr_t, std::intptr_t) {
  trace("定时关机--->关闭按钮");
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

int CMiniShutoff::on_ok_click(control, std::intptr_t, std::intptr_t) {
  trace("定时关机--->确定按钮");
  // Kept for the undo: the save works on the settings object itself, so the new values must be in
  // it before the outcome is known.
  const int old_type = config->shuttype, old_time = config->time;
  if (!enabled) {
    config->shuttype = 1;
  } else if (after_tasks) {
    config->shuttype = 2;
  } else {
    // The other two modes leave time alone: going from type 3 with 30 minutes to type 2 keeps the
    // 30 in the settings.
    config->shuttype = 3;
    config->time = minutes;
  }
  if (!qel::save_settings(*config, *this, "CMiniShutoff")) {
    config->shuttype = old_type;
    config->time = old_time;
    return 0;
  }
  end_dialog(platform::ui::IDOK);
  return 0;
}

// Ticking the box starts in the after-transfers mode, whichever radio was on before it was
// cleared. Neither way touches minutes.
int CMiniShutoff::on_enable_check(control source, std::intptr_t, std::intptr_t) {
  const control tasks = find(after_tasks_radio), timed = find(after_time_radio);
  if (source.check()) {
    enabled = 1;
    qel::show_radio(tasks, true, true);
    after_tasks = 1;
    timed.set_check(0);
    timed.set_enabled(true);
  } else {
    enabled = 0;
    trace("chenckBox未选中状态");
    qel::show_radio(tasks, false, false);
    qel::show_radio(timed, false, false);
    time_list.set_enabled(false);
  }
  return 0;
}

int CMiniShutoff::on_time_choice(control source, std::intptr_t index, std::intptr_t) {
  // An index that names no item gives no value, and the earlier minutes stay.
  if (const auto n = qel::item_data(source, index)) minutes = *n;
  return 0;
}

int CMiniShutoff::on_after_tasks_radio(control, std::intptr_t, std::intptr_t) {
  trace("定时关机--->任务关机");
  after_tasks = 1;
  time_list.set_enabled(false);
  return 0;
}

int CMiniShutoff::on_after_time_radio(control, std::intptr_t, std::intptr_t) {
  trace("定时关机--->时间关机");
  after_tasks = 0;
  time_list.set_enabled(true);
  return 0;
}
