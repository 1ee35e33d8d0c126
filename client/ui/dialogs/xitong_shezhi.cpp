/*
 * Carries the settings between the shared configuration object, a private copy and the skin
 * controls. Creation fills the lists, loads the copy and then shows it, in that order, because
 * showing selects among the list items. From then on each control event goes through the event
 * table to a handler that changes only the copy. The configuration changes on OK and on a
 * confirmed restore; both take a snapshot first and pass it to the shared save step, which puts it
 * back when saving fails.
 */
#include "client/ui/dialogs/xitong_shezhi.h"

#include "client/controllers/config_controler.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/records/number_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/settings_dialog_parts.h"
#include "client/ui/prompt_dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/application.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>

namespace {

using platform::skin::control;
using settings_copy = CXitongShezhi::settings_copy;

// Names of the controls the code reads or sets.
constexpr const wchar_t* autorun_box = L"jibenshezhi_kaijizhidongyunxing";
// These names serve both the event table and the lookups by name, so a changed value must still
// match the skin window.
constexpr const wchar_t* prompt_box = L"jibenshezhi_wanchengtishi";
constexpr const wchar_t* tray_radio = L"jibenshezhi_tuopan";
constexpr const wchar_t* exit_radio = L"jibenshezhi_tuichuchengxu";
constexpr const wchar_t* path_box = L"jibenshezhi_edit_baocunmulu";
constexpr const wchar_t* maxsize_name = L"jibenshezhi_edit_cunchu";
constexpr const wchar_t* upload_list = L"jibenshezhi_combo_shangchuangeshu";
constexpr const wchar_t* download_list = L"jibenshezhi_combo_xiazaigeshu";
constexpr const wchar_t* time_list = L"guanjishezhi_combo_time";
constexpr const wchar_t* shutdown_box = L"dingshiguanji_radio_quxiaoguanjishijian";
constexpr const wchar_t* after_tasks_radio = L"dingshiguanji_radio_wangchenghouguanji";
constexpr const wchar_t* after_time_radio = L"dingshiguanji_radio_zhidingguanji";
constexpr const wchar_t* update_radio_name = L"ruanjianshengji_radio_2";

// Also the upper bound show_copy checks before it selects a count.
constexpr int most_transfers = 8;  // the count lists offer 1 to 8

// Flags become 0 or 1. shutdown_box has no counterpart in the settings, so it stays 0 in a fresh
// copy.
settings_copy copy_of(const qel::config_controler& c) {
  settings_copy s;
  s.autorun = c.autorun ? 1 : 0;
  s.prompt = c.prompt ? 1 : 0;
  s.pallet = c.pallet ? 1 : 0;
  s.path = c.path;
  s.maxsize = c.maxsize;
  s.maxupcount = c.maxupcount;
  s.maxdowncount = c.maxdowncount;
  s.time = c.time;
  s.shuttype = c.shuttype;
  return s;
}

// The reverse of copy_of: any nonzero flag counts as true. shutdown_box is not written, since
// shuttype carries the choice.
void write_back(const settings_copy& s, qel::config_controler& c) {
  c.autorun = s.autorun != 0;
  c.prompt = s.prompt != 0;
  c.pallet = s.pallet != 0;
  c.maxsize = s.maxsize;
  c.path = s.path;
  c.maxupcount = s.maxupcount;
  c.maxdowncount = s.maxdowncount;
  c.time = s.time;
  c.shuttype = s.shuttype;
}

// Shows the item chosen by select, or no item when select finds none.
template <class Select>
void show_choice(const control& list, Select select) {
  // select does the choosing itself as a side effect; its result only tells whether an item was
  // found.
  if (select()) return;
  // Refilling is how a list forgets its chosen item.
  const std::vector<platform::skin::choice_item> items = list.props().items;
  // The items were copied by value above, so they outlive the clearing. Text and data both go
  // back, as selection and the choice handlers rely on them.
  list.clear_items();
  for (const auto& item : items) list.add_item(item.text, item.data);
}

}  // namespace

// Ties a control name and an event to a handler. New rows go before the null row at the end.
const qel::event_row<CXitongShezhi> CXitongShezhi::events[] = {
    {L"xitongshezhi_close", platform::skin::clicked, &CXitongShezhi::on_cancel_click},
    {L"xitongshezhi_huifumoren", platform::skin::clicked, &CXitongShezhi::on_restore_click},
    {L"xitongshezhi_queding", platform::skin::clicked, &CXitongShezhi::on_ok_click},
    {L"xitongshezhi_quxiao", platform::skin::clicked, &CXitongShezhi::on_cancel_click},
    {L"jibenshezhi_liulan", platform::skin::clicked, &CXitongShezhi::on_browse_click},
    {autorun_box, platform::skin::check_toggled, &CXitongShezhi::on_autorun_check},
    {prompt_box, platform::skin::check_toggled, &CXitongShezhi::on_prompt_check},
    {tray_radio, platform::skin::radio_chosen, &CXitongShezhi::on_tray_radio},
    {exit_radio, platform::skin::radio_chosen, &CXitongShezhi::on_exit_radio},
    {shutdown_box, platform::skin::check_toggled, &CXitongShezhi::on_shutdown_check},
    {after_tasks_radio, platform::skin::radio_chosen, &CXitongShezhi::on_after_tasks_radio},
    {after_time_radio, platform::skin::radio_chosen, &CXitongShezhi::on_after_time_radio},
    {path_box, platform::skin::text_changed, &CXitongShezhi::on_path_typed},
    {maxsize_name, platform::skin::text_changed, &CXitongShezhi::on_maxsize_typed},
    {upload_list, platform::skin::choice_made, &CXitongShezhi::on_upload_count},
    {download_list, platform::skin::choice_made, &CXitongShezhi::on_download_count},
    {time_list, platform::skin::choice_made, &CXitongShezhi::on_time_choice},
    {update_radio_name, platform::skin::radio_chosen, &CXitongShezhi::on_update_radio},
    {nullptr, 0, nullptr},
};

CXitongShezhi::CXitongShezhi(platform::ui::window* parent) : dialog(parent) {}

// Destroying the window here, not in the base destructor, means messages sent meanwhile still
// reach this class's on_message while its members exist.
CXitongShezhi::~CXitongShezhi() { destroy(); }

// Finds only controls of the skin attached to this window, so on_create must attach it first. The
// result can be empty.
control CXitongShezhi::find(const wchar_t* name) const { return platform::skin::GetPluginByName(handle(), name); }

int CXitongShezhi::on_create() {
  if (!platform::skin::WindowManager_Attach(qel::app_skin(), handle(), L"shezhi_xitongshezhi_window3")) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
        << "CXitongShezhi::OnCreate--->shezhi_xitongshezhi_window3窗口绑定失败";
    platform::ui::message_box(handle(), qel::ui_text[59]);
    return -1;
  }
  // Must come before load_copy, which dereferences config without a check. This failure is only
  // logged, with no message box.
  if (!config) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CXitongShezhi::OnCreate--->没有设置对象";
    return -1;
  }
  maxsize_box = find(maxsize_name);
  update_radio = find(update_radio_name);
  fill_lists();
  load_copy();
  show_copy();
  return 0;
}

platform::ui::LRESULT CXitongShezhi::on_message(platform::ui::message& m) {
  if (m.id == platform::skin::UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
  return 0;
}

// Each item holds its number twice, for example text "3" and data 3: show_copy selects by the
// text, the choice handlers read the data.
void CXitongShezhi::fill_lists() {
  for (const wchar_t* name : {upload_list, download_list}) {
    const control list = find(name);
    if (!list) continue;
    list.clear_items();
    for (int n = 1; n <= most_transfers; ++n) list.add_item(std::to_wstring(n), static_cast<std::uintptr_t>(n));
  }
  if (const control list = find(time_list)) qel::fill_shutdown_times(list);
}

// Replaces the whole copy, so edits not yet saved are dropped and shutdown_box returns to 0.
void CXitongShezhi::load_copy() {
  copy = copy_of(*config);
}

// All or nothing: if one of the controls looked up here is missing, none is set. The size limit
// box is left out of that test and is skipped alone.
void CXitongShezhi::show_copy() {
  const control autorun = find(autorun_box), prompt = find(prompt_box), tray = find(tray_radio),
                exit = find(exit_radio), folder = find(path_box), uploads = find(upload_list),
                downloads = find(download_list), times = find(time_list), box = find(shutdown_box),
                after_tasks = find(after_tasks_radio), after_time = find(after_time_radio);
  if (!autorun || !prompt || !tray || !exit || !folder || !uploads || !downloads || !times || !box ||
      !after_tasks || !after_time) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::warning) << "CXitongShezhi::ShowConfig--->缺少控件";
    return;
  }
  autorun.set_check(copy.autorun);
  prompt.set_check(copy.prompt);
  qel::show_radio(tray, copy.pallet == 1, true);
  qel::show_radio(exit, copy.pallet != 1, true);
  folder.set_text(copy.path);
  if (maxsize_box) maxsize_box.set_text(std::to_wstring(copy.maxsize));

  // A count outside 1 to 8 shows no chosen item but stays in the copy: with 12 the list looks
  // empty, and OK writes 12 back unless the user picks another.
  show_choice(uploads, [&] {
    return copy.maxupcount >= 1 && copy.maxupcount <= most_transfers &&
           uploads.select_text(std::to_wstring(copy.maxupcount));
  });
  show_choice(downloads, [&] {
    return copy.maxdowncount >= 1 && copy.maxdowncount <= most_transfers &&
           downloads.select_text(std::to_wstring(copy.maxdowncount));
  });
  // Selected by data, not text. A time of 0, or one the list lacks, shows no choice and stays in
  // the copy.
  show_choice(times, [&] { return copy.time > 0 && times.select_data(static_cast<std::uintptr_t>(copy.time)); });

  // Types other than 2 and 3 show as no scheduled shutdown; the copy keeps them.
  const bool scheduled = copy.shuttype == 2 || copy.shuttype == 3;
  // Type 2 ticks the box and the after-tasks radio with the time list disabled; type 3 ticks the
  // other radio and enables the list; type 1 clears and disables them all.
  box.set_check(scheduled ? 1 : 0);
  qel::show_radio(after_tasks, copy.shuttype == 2, scheduled);
  qel::show_radio(after_time, copy.shuttype == 3, scheduled);
  times.set_enabled(copy.shuttype == 3);
}

// Expects the new values to be in config already, with `before` taken ahead of the change. Only
// fields of the copy are put back; the caller restores anything else.
bool CXitongShezhi::save(const settings_copy& before) {
  if (qel::save_settings(*config, *this, "CXitongShezhi")) return true;
  write_back(before, *config);
  return false;
}

int CXitongShezhi::on_cancel_click(control, std::intptr_t, std::intptr_t) {
  end_dialog(platform::ui::IDCANCEL);
  return 0;
}

// Any answer but OK changes nothing. When the save fails, the copy and the controls are not
// touched, so the user's edits survive.
int CXitongShezhi::on_restore_click(control, std::intptr_t, std::intptr_t) {
  CPromptDialog prompt(this);
  prompt.set_text(qel::ui_text[46]);
  if (prompt.do_modal() != platform::ui::IDOK) return 0;
  const settings_copy before = copy_of(*config);
  // affirm is no field of the copy (nothing shows it), but the defaults set it.
  const bool affirm_before = config->affirm;
  // Changes config directly, so both snapshots above must be taken first.
  config->set_default();
  if (!save(before)) {
    config->affirm = affirm_before;
    return 0;
  }
  // Without reloading, a later OK would write the old copy over the defaults just saved.
  load_copy();
  show_copy();
  return 0;
}

// The snapshot precedes write_back, otherwise a failed save would restore the edited values.
int CXitongShezhi::on_ok_click(control, std::intptr_t, std::intptr_t) {
  const settings_copy before = copy_of(*config);
  write_back(copy, *config);
  if (save(before)) end_dialog(platform::ui::IDOK);
  return 0;
}

int CXitongShezhi::on_browse_click(control, std::intptr_t, std::intptr_t) {
  platform::desktop::folder_request request;
  request.title = qel::ui_text[47];
  // Starts from the copy's path, so a folder typed but not yet saved is used.
  request.start_folder = boost::filesystem::path(copy.path);
  const auto chosen = platform::desktop::current().choose_folder(handle(), request);
  if (!chosen || chosen->empty()) return 0;
  // One separator is added, even after one the chooser gave.
  copy.path = chosen->wstring() + static_cast<wchar_t>(boost::filesystem::path::preferred_separator);
  if (const control folder = find(path_box)) folder.set_text(copy.path);
  return 0;
}

int CXitongShezhi::on_autorun_check(control source, std::intptr_t, std::intptr_t) {
  copy.autorun = source.check() ? 1 : 0;
  return 0;
}

int CXitongShezhi::on_prompt_check(control source, std::intptr_t, std::intptr_t) {
  copy.prompt = source.check() ? 1 : 0;
  return 0;
}

int CXitongShezhi::on_tray_radio(control, std::intptr_t, std::intptr_t) {
  copy.pallet = 1;
  return 0;
}

int CXitongShezhi::on_exit_radio(control, std::intptr_t, std::intptr_t) {
  copy.pallet = 0;
  return 0;
}

// Ticking always starts at type 2. The time list needs no change then, because it was already
// disabled while the box was clear. Unticking sets type 1 but keeps the chosen time in the copy.
int CXitongShezhi::on_shutdown_check(control source, std::intptr_t, std::intptr_t) {
  copy.shutdown_box = source.check() ? 1 : 0;
  const control after_tasks = find(after_tasks_radio), after_time = find(after_time_radio), times = find(time_list);
  if (copy.shutdown_box) {
    qel::show_radio(after_tasks, true, true);
    qel::show_radio(after_time, false, true);
    copy.shuttype = 2;
  } else {
    copy.shuttype = 1;
    qel::show_radio(after_tasks, false, false);
    qel::show_radio(after_time, false, false);
    times.set_enabled(false);
  }
  return 0;
}

// The time stays in the copy, so switching back to the other radio finds it unchanged.
int CXitongShezhi::on_after_tasks_radio(control, std::intptr_t, std::intptr_t) {
  copy.shuttype = 2;
  find(time_list).set_enabled(false);
  return 0;
}

int CXitongShezhi::on_after_time_radio(control, std::intptr_t, std::intptr_t) {
  copy.shuttype = 3;
  find(time_list).set_enabled(true);
  return 0;
}

// Takes the text as typed; unlike on_browse_click it adds no separator.
int CXitongShezhi::on_path_typed(control source, std::intptr_t, std::intptr_t) {
  copy.path = source.text();
  return 0;
}

// Starting at -1 lets a text that yields no number fail the test below; 0 is accepted, "-5" is
// not. Every change counts: deleting "250" from the end passes 25 and 2, and the empty box then
// leaves the limit at 2.
int CXitongShezhi::on_maxsize_typed(control source, std::intptr_t, std::intptr_t) {
  int typed = -1;
  qel::wstring_to_int(source.text(), typed);
  if (typed >= 0) copy.maxsize = typed;
  return 0;
}

// Reads the item's data rather than its position, so the item "3" gives 3 wherever it stands.
// Without data for the index the count stays.
int CXitongShezhi::on_upload_count(control source, std::intptr_t index, std::intptr_t) {
  if (const auto n = qel::item_data(source, index)) copy.maxupcount = *n;
  return 0;
}

int CXitongShezhi::on_download_count(control source, std::intptr_t index, std::intptr_t) {
  if (const auto n = qel::item_data(source, index)) copy.maxdowncount = *n;
  return 0;
}

int CXitongShezhi::on_time_choice(control source, std::intptr_t index, std::intptr_t) {
  if (const auto n = qel::item_data(source, index)) copy.time = *n;
  return 0;
}

// Kept outside the copy, so neither load_copy nor write_back touches it.
int CXitongShezhi::on_update_radio(control, std::intptr_t, std::intptr_t) {
  update_mode_ = 2;
  return 0;
}
