// CMainFrame's download centre: the buttons, select-all boxes and tabs of the
// my-downloads page and the operations they call on the download controller;
// and what both centres share: the button looks of a selection class, the
// records of a list's checked rows, an item chosen in a transfer list, a
// row's check box and its delete button.
//
// A confirmation is asked before any lock is taken: the rows are read again
// under the list's lock once the user answered, the lock is left, and only
// then is the controller called (its engine reports through threads that
// take the same lock to render rows).
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/controllers/user.h"
#include "client/transfer/download_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/frame/transfer_selection.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/views/row_texts.h"
#include "client/ui/views/transfer_views.h"

#include <algorithm>
#include <functional>
#include <set>

using platform::skin::control;
namespace selection = qel::transfer_selection;

namespace {

constexpr std::size_t confirm_delete_text = 34;  // "确定要删除吗？"
constexpr std::size_t choose_items_text = 77;    // "请选择操作的项"

void log_info(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }
void log_error(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << text; }

// The records of the rows, in row order: each row's record by its name (the
// record's id); a row without one is left out.
template <class Records>
Records records_of(const std::vector<control>& rows, const Records& records) {
  Records found;
  for (const control row : rows) {
    const std::wstring id = row.name();
    const auto at = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r && r->id == id; });
    if (at != records.end()) found.push_back(*at);
  }
  return found;
}

// Erases every record whose id is one of the ids.
template <class Records>
void erase_records(Records& records, const std::set<std::wstring>& ids) {
  records.erase(std::remove_if(records.begin(), records.end(), [&](const auto& r) { return !r || ids.count(r->id); }),
                records.end());
}

// The videos the controller is handed: one per record, by its id.
std::vector<qel::view::down_video> videos_of(const CMainFrame::download_records& records) {
  std::vector<qel::view::down_video> videos;
  for (const auto& r : records) {
    qel::view::down_video video;
    video.id = r->id;
    videos.push_back(video);
  }
  return videos;
}

// Runs a controller call; a failure is logged and the frame goes on.
template <class Call>
void call_controller(const char* where, Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    log_error(std::string(where) + "--->" + e.what());
  }
}

}  // namespace

// ---- the selection and the button looks --------------------------------------

void CMainFrame::SetButtonLook(control button, const std::wstring& style, bool enabled) {
  if (!button) return;
  button.set_enabled(enabled);
  button.set_style(style);
  post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(button.word()));
}

void CMainFrame::SetTransferButtons(control start, control pause, control remove, control select_all,
                                    int selection_class) {
  const selection::button_looks& looks = selection::looks_for(selection_class);
  SetButtonLook(start, looks.start.style, looks.start.enabled);
  SetButtonLook(pause, looks.pause.style, looks.pause.enabled);
  SetButtonLook(remove, looks.remove.style, looks.remove.enabled);
  if (selection_class == selection::nothing_checked) qel::list_items::set_check(select_all, 0);
}

CMainFrame::download_records CMainFrame::DownloadSelection(control list) const {
  if (!list) return {};
  const std::vector<control> rows = selection::checked_rows(list);
  return records_of(rows, list == ctl.yixiazai_listboxex ? downloaded_records_ : downloading_records_);
}

CMainFrame::upload_records CMainFrame::UploadSelection(control list) const {
  if (!list) return {};
  return records_of(selection::checked_rows(list), uploads_records_);
}

control CMainFrame::SelectAllBoxOf(control list) const {
  if (!list) return control();
  if (list == ctl.leak_listboxex) return ctl.shangchuanzhongxin_quanxuan_checkbox;
  if (list == ctl.yishangchuan_listboxex) return ctl.yishangchuan_quanxuan_checkbox;
  if (list == ctl.xiazaizhong_listboxex) return ctl.xiazaizhong_quanxuan_checkbox;
  if (list == ctl.yixiazai_listboxex) return ctl.yixiazai_quanxuan_checkbox;
  return control();
}

// Neither takes a list lock: a finished download updates them while it holds
// the download view's lock. The walk holds the skin's lock.
void CMainFrame::UpdateDownloadButtons() {
  if (!ctl.xiazaizhong_listboxex) return;
  SetTransferButtons(ctl.xiazaizhong_kaishi, ctl.xiazaizhong_zhanting, ctl.xiazaizhong_shanchu,
                     ctl.xiazaizhong_quanxuan_checkbox, selection::selection_class_of(ctl.xiazaizhong_listboxex));
}

void CMainFrame::UpdateDownloadedButtons() {
  const selection::button_looks& looks = selection::looks_for(selection::failed_only);
  if (selection::selection_class_of(ctl.yixiazai_listboxex, true) != selection::nothing_checked) {
    SetButtonLook(ctl.yixiazai_shanchu, looks.remove.style, looks.remove.enabled);
    return;
  }
  const selection::button_looks& off = selection::looks_for(selection::nothing_checked);
  SetButtonLook(ctl.yixiazai_shanchu, off.remove.style, off.remove.enabled);
  qel::list_items::set_check(ctl.yixiazai_quanxuan_checkbox, 0);
}

// ---- the operations ------------------------------------------------------------

void CMainFrame::StartDownloads() {
  const download_records chosen = DownloadSelection(ctl.xiazaizhong_listboxex);
  if (chosen.empty()) {
    PromptText(qel::ui_text[choose_items_text]);
    return;
  }
  download_records startable;
  for (const auto& r : chosen)
    if (r->state == 3 || r->state == 1) startable.push_back(r);
  if (startable.empty() || !downloads_) return;
  std::vector<qel::view::down_video> queued = videos_of(startable);
  // Tasks the controller lists already are only started (or left queued).
  call_controller("CMainFrame::StartDownloads", [&] { downloads_->add_tasks(queued); });
  // Queued or started, each waits (1) until the engine reports it running: a
  // pause meanwhile must stop it.
  for (const auto& r : startable) {
    SetDownloadState(r->id, 1);
    qel::task_row row;
    row.id = r->id;
    row.state = 1;
    RenderDownloadRow(row);
  }
  downloads_finished = false;
}

void CMainFrame::PauseDownloads() {
  const download_records chosen = DownloadSelection(ctl.xiazaizhong_listboxex);
  if (chosen.empty()) {
    PromptText(qel::ui_text[choose_items_text]);
    return;
  }
  // Paused ones too: a report the engine sent before a restart may show one
  // paused while it runs. The controller sends no second stop to a stopped
  // task.
  download_records paused;
  for (const auto& r : chosen) {
    if (r->state != 1 && r->state != 2 && r->state != 3) continue;
    SetDownloadState(r->id, 3);
    qel::task_row row;
    row.id = r->id;
    row.state = 3;
    RenderDownloadRow(row);
    paused.push_back(r);
  }
  if (paused.empty() || !downloads_) return;
  call_controller("CMainFrame::PauseDownloads", [&] { downloads_->stop_tasks(videos_of(paused)); });
}

void CMainFrame::DeleteDownloads() {
  if (DownloadSelection(ctl.xiazaizhong_listboxex).empty()) {
    PromptText(qel::ui_text[choose_items_text]);
    return;
  }
  if (!Confirm(qel::ui_text[confirm_delete_text])) return;
  download_records chosen;
  {
    std::lock_guard<std::recursive_mutex> hold(download_list_lock);
    chosen = DownloadSelection(ctl.xiazaizhong_listboxex);
    for (const auto& r : chosen) RemoveRow(ctl.xiazaizhong_listboxex, r->id);
  }
  if (chosen.empty()) return;
  if (downloads_ && EnsureSignedIn())
    call_controller("CMainFrame::DeleteDownloads", [&] { downloads_->end_tasks(videos_of(chosen)); });
  std::set<std::wstring> ids;
  for (const auto& r : chosen) ids.insert(r->id);
  erase_records(downloading_records_, ids);
  log_info("CMainFrame::DeleteDownloads--->" + std::to_string(ids.size()) + " deleted");
}

void CMainFrame::DeleteDownloaded() {
  if (DownloadSelection(ctl.yixiazai_listboxex).empty()) {
    PromptText(qel::ui_text[choose_items_text]);
    return;
  }
  if (!Confirm(qel::ui_text[confirm_delete_text])) return;
  download_records chosen;
  {
    std::lock_guard<std::recursive_mutex> hold(download_view_lock());
    chosen = DownloadSelection(ctl.yixiazai_listboxex);
  }
  if (chosen.empty()) return;
  std::vector<qel::view::down_video> copies;
  for (const auto& r : chosen) copies.push_back(*r);
  // Rows and records stay while download.xml still lists them.
  if (downloads_ && EnsureSignedIn() &&
      !ControllerDid("CMainFrame::DeleteDownloaded", [&] { downloads_->delete_complete_tasks(copies); }))
    return;
  std::set<std::wstring> ids;
  {
    std::lock_guard<std::recursive_mutex> hold(download_view_lock());
    for (const auto& r : chosen) {
      RemoveRow(ctl.yixiazai_listboxex, r->id);
      ids.insert(r->id);
    }
  }
  erase_records(downloaded_records_, ids);
  log_info("CMainFrame::DeleteDownloaded--->" + std::to_string(ids.size()) + " forgotten");
}

// The row may have left its list while the confirmation was open (a running
// download that finished meanwhile has a finished row now): then nothing is
// deleted.
void CMainFrame::DeleteDownloadRow(const std::wstring& id, bool finished) {
  if (id.empty() || !Confirm(qel::ui_text[confirm_delete_text])) return;
  const control list = finished ? ctl.yixiazai_listboxex : ctl.xiazaizhong_listboxex;
  std::recursive_mutex& lock = finished ? download_view_lock() : download_list_lock;
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (!FindRow(list, id)) return;
    if (!finished) RemoveRow(list, id);
  }
  std::vector<qel::view::down_video> videos(1);
  videos[0].id = id;
  if (finished) {
    // The row and record stay while download.xml still lists the video.
    if (downloads_ && EnsureSignedIn() &&
        !ControllerDid("CMainFrame::DeleteDownloadRow", [&] { downloads_->delete_complete_tasks(videos); }))
      return;
    {
      std::lock_guard<std::recursive_mutex> hold(lock);
      RemoveRow(list, id);
    }
    erase_records(downloaded_records_, {id});
    UpdateDownloadedButtons();
    return;
  }
  if (downloads_ && EnsureSignedIn())
    call_controller("CMainFrame::DeleteDownloadRow", [&] { downloads_->end_tasks(videos); });
  erase_records(downloading_records_, {id});
  UpdateDownloadButtons();
}

void CMainFrame::ReloadDownloadLists() {
  if (!user_ || !downloads_ || !EnsureSignedIn()) return;
  const std::wstring owner = user_->username;
  if (owner.empty() || owner == download_lists_owner_) return;
  // Another user's lists give way first.
  if (!download_lists_owner_.empty()) ClearDownloadLists();
  download_lists_owner_ = owner;

  std::vector<qel::view::down_video> running, finished;
  call_controller("CMainFrame::ReloadDownloadLists", [&] { downloads_->query_uncomplete_tasks(running); });
  call_controller("CMainFrame::ReloadDownloadLists", [&] { downloads_->query_complete_tasks(finished); });
  for (qel::view::down_video& video : running) {
    if (video.id.empty() || IsDownloadListed(video.id)) continue;
    auto record = std::make_shared<qel::view::down_video>(video);
    record->state = 3;  // the engine keeps them stopped
    downloading_records_.push_back(record);
    qel::task_row row;
    qel::download_view::fill_row(*record, row);
    row.state = 3;
    row.speed = L"0kb/s";
    row.file_name = record->folder();
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    AddDownloadingRow(row);
  }
  std::lock_guard<std::recursive_mutex> hold(download_view_lock());
  for (qel::view::down_video& video : finished) {
    if (video.id.empty() || IsDownloadListed(video.id)) continue;
    auto record = std::make_shared<qel::view::down_video>(video);
    record->state = 0;
    downloaded_records_.push_back(record);
    qel::task_row row;
    qel::download_view::fill_row(*record, row);
    row.state = 0;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    AddDownloadedRow(row);
  }
  log_info("CMainFrame::ReloadDownloadLists--->" + std::to_string(running.size()) + " running, " +
           std::to_string(finished.size()) + " finished");
}

void CMainFrame::ClearDownloadLists() {
  qel::list_items::check_all(ctl.xiazaizhong_listboxex, L"xiazaizhong_listboxex_checkbox_", 1);
  if (!DownloadSelection(ctl.xiazaizhong_listboxex).empty()) PauseDownloads();
  {
    std::lock_guard<std::recursive_mutex> hold_list(download_list_lock);
    qel::list_items::empty(ctl.xiazaizhong_listboxex);
    std::lock_guard<std::recursive_mutex> hold_view(download_view_lock());
    qel::list_items::empty(ctl.yixiazai_listboxex);
  }
  downloading_records_.clear();
  downloaded_records_.clear();
  download_lists_owner_.clear();
  transfer_chosen_ = control();
  UpdateDownloadButtons();
  UpdateDownloadedButtons();
}

// ---- the rows both centres share -------------------------------------------------

bool CMainFrame::ControllerDid(const char* where, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    const auto* ours = dynamic_cast<const qel::exception_base*>(&e);
    const qel::exception_param* p = ours ? qel::error_param(*ours) : nullptr;
    const std::string message = p ? p->message : e.what();
    log_error(std::string(where) + "--->" + message);
    PromptText(qel::utf8_to_wide(message));
    return false;
  }
}

void CMainFrame::UpdateListButtons(control list) {
  if (!list) return;
  if (list == ctl.xiazaizhong_listboxex) UpdateDownloadButtons();
  else if (list == ctl.yixiazai_listboxex) UpdateDownloadedButtons();
  else if (list == ctl.leak_listboxex) UpdateUploadButtons();
  else if (list == ctl.yishangchuan_listboxex) UpdateUploadedButtons();
}

// Row 64: the click ticked or cleared the box already.
int CMainFrame::Onshangchuanzhongxin_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  const control list = source.owner_list();
  if (!list) return 0;
  if (source.check() == 0) qel::list_items::set_check(SelectAllBoxOf(list), 0);
  UpdateListButtons(list);
  return 0;
}

// Row 65: the delete button of one row, in whichever transfer list holds it.
int CMainFrame::Onshangchuanzhong_shanchu_BtnClick(control source, std::intptr_t, std::intptr_t) {
  const control row = qel::list_items::item_of(source);
  if (!row) return 0;
  const control list = row.owner_list();
  const std::wstring id = row.name();
  if (list == ctl.xiazaizhong_listboxex) DeleteDownloadRow(id, false);
  else if (list == ctl.yixiazai_listboxex) DeleteDownloadRow(id, true);
  else if (list == ctl.leak_listboxex) DeleteUploadRow(id, false);
  else if (list == ctl.yishangchuan_listboxex) DeleteUploadRow(id, true);
  return 0;
}

// Rows 66 to 69: a click on a row (not on its box or buttons) flips the
// row's tick and shows the row chosen.
int CMainFrame::OnTransferItemChosen(control list, std::intptr_t, std::intptr_t item_word) {
  const control item = control::from_word(static_cast<std::uintptr_t>(item_word));
  if (!item || item.owner_list() != list) return 0;
  if (transfer_chosen_ != item && transfer_chosen_.alive()) {
    transfer_chosen_.set_selected(false);
    transfer_chosen_.reset();
    platform::skin::Plugin_Redraw(transfer_chosen_, 1);
  }
  item.set_selected(true);
  transfer_chosen_ = item;
  const control box = selection::check_box(item);
  if (box) qel::list_items::set_check(box, box.check() ? 0 : 1);
  platform::skin::Plugin_Redraw(item, 1);
  if (box && box.check() == 0) qel::list_items::set_check(SelectAllBoxOf(list), 0);
  UpdateListButtons(list);
  return 0;
}

// ---- the download page's controls --------------------------------------------------

int CMainFrame::Ontab_wodexiazai_xiazaizhong_child_TabSelected(control, std::intptr_t, std::intptr_t) {
  UpdateDownloadButtons();
  return 0;
}

int CMainFrame::Ontab_wodexiazai_yixiazai_child_TabSelected(control, std::intptr_t, std::intptr_t) {
  UpdateDownloadedButtons();
  return 0;
}

int CMainFrame::Onxiazaizhong_quanxuan_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  qel::list_items::check_all(ctl.xiazaizhong_listboxex, L"xiazaizhong_listboxex_checkbox_", source.check());
  UpdateDownloadButtons();
  return 0;
}

int CMainFrame::Onyixiazai_quanxuan_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  const int check = source.check();
  for (const control row : qel::list_items::items(ctl.yixiazai_listboxex))
    qel::list_items::set_check(selection::check_box(row), check);
  UpdateDownloadedButtons();
  return 0;
}

// Start and pause set the looks the rows will have (a started download shows
// running only once the engine reports it); with nothing checked, the looks
// of no selection.
void CMainFrame::StartOrPauseDownloads(bool start) {
  const bool any = selection::selection_class_of(ctl.xiazaizhong_listboxex, true) != selection::nothing_checked;
  if (start) StartDownloads(); else PauseDownloads();
  if (!any) {
    UpdateDownloadButtons();
    return;
  }
  SetTransferButtons(ctl.xiazaizhong_kaishi, ctl.xiazaizhong_zhanting, ctl.xiazaizhong_shanchu,
                     ctl.xiazaizhong_quanxuan_checkbox, start ? selection::running_rows : selection::paused_rows);
}

int CMainFrame::Onxiazaizhong_kaishi_BtnClick(control, std::intptr_t, std::intptr_t) {
  StartOrPauseDownloads(true);
  return 0;
}

int CMainFrame::Onxiazaizhong_zhanting_BtnClick(control, std::intptr_t, std::intptr_t) {
  StartOrPauseDownloads(false);
  return 0;
}

int CMainFrame::Onxiazaizhong_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) {
  DeleteDownloads();
  UpdateDownloadButtons();
  return 0;
}

int CMainFrame::Onyixiazai_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) {
  DeleteDownloaded();
  UpdateDownloadedButtons();
  return 0;
}

// Row 100: the box's click ticked or cleared it already.
int CMainFrame::Onxiazaizhong_listboxex_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  if (source.check() == 0) qel::list_items::set_check(ctl.xiazaizhong_quanxuan_checkbox, 0);
  UpdateDownloadButtons();
  return 0;
}

// Rows 99 and 105: rows 68 and 69 take these events first.
int CMainFrame::Onxiazaizhong_listboxex_ItemChosen(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onyixiazai_listboxex_ItemChosen(control, std::intptr_t, std::intptr_t) { return 0; }

// Row 106: a finished download double-clicked plays from its local copy.
int CMainFrame::Onyixiazai_listboxex_ItemActivated(control, std::intptr_t, std::intptr_t item_word) {
  const control item = control::from_word(static_cast<std::uintptr_t>(item_word));
  if (!item || !item.alive()) return 0;
  playItem(item.name(), std::wstring());
  return 0;
}
