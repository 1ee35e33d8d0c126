// CMainFrame's upload centre: choosing files and describing them in the
// upload editor, the running and finished upload lists with their buttons
// and select-all boxes, and the upload records beside the controller's tasks.
//
// The records are the frame's (shared pointers, found by id); a row is named
// by its record's id and carries the record's address as its data. Rows are
// added and removed under upload_list_lock; a confirmation is always asked
// before the lock is taken, so no engine thread waits for the user.
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/guid.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/upload_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/frame/transfer_selection.h"
#include "client/ui/views/row_texts.h"
#include "platform/folders/folders.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

using platform::skin::control;
namespace selection = qel::transfer_selection;

namespace {

constexpr std::size_t delete_question = 34;  // "确定要删除吗？"
constexpr std::size_t select_items = 77;     // "请选择操作的项"

// The check box of an upload row (running or finished) begins so.
constexpr const wchar_t* row_box_prefix = L"shangchuanzhongxin_checkbox_";

std::int64_t file_bytes(const std::wstring& path) {
  boost::system::error_code error;
  const auto size = boost::filesystem::file_size(platform::to_path(path), error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

std::wstring file_name_of(const std::wstring& path) {
  return platform::from_path(platform::to_path(path).filename());
}

void log_info(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::info) << text; }

}  // namespace

// ---- records and rows -----------------------------------------------------------

void CMainFrame::ForgetUploadRecords(const std::vector<qel::view::meta>& gone) {
  uploads_records_.erase(std::remove_if(uploads_records_.begin(), uploads_records_.end(),
                                        [&](const auto& r) {
                                          return !r || std::any_of(gone.begin(), gone.end(), [&](const auto& g) {
                                            return g.id == r->id;
                                          });
                                        }),
                         uploads_records_.end());
}

void CMainFrame::ClearUploadLists() {
  {
    std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
    qel::list_items::empty(ctl.leak_listboxex);
    qel::list_items::empty(ctl.yishangchuan_listboxex);
    RelayoutRows(ctl.leak_listboxex);
    RelayoutRows(ctl.yishangchuan_listboxex);
  }
  uploads_records_.clear();
  upload_lists_loaded_ = false;
}

// ---- adding ---------------------------------------------------------------------

void CMainFrame::AddUploads(const VideoEdit::entry_map& entries) {
  // No upload without the user it runs for: it could be neither sent nor
  // listed again.
  if (!signed_in_ || !user_) {
    log_info("CMainFrame::AddUploads--->not signed in: " + std::to_string(entries.size()) + " files left out");
    return;
  }
  qel::upload_controler::metas added;
  for (const auto& [key, info] : entries) {
    // The file as chosen: a lower-cased path names no file where names keep
    // their case.
    const std::wstring file = info.local_path.empty() ? info.path : info.local_path;
    auto record = std::make_shared<qel::view::meta>();
    record->id = qel::make_guid_string();
    record->file_path = file;
    record->file_size = file_bytes(file);
    record->title = info.title;
    record->description = info.description;
    record->tags = info.tags;
    record->category_id = info.category_id;
    record->privacy = VideoEdit::privacy_text(info.privacy);
    record->activity = info.activity;
    record->event_id = info.activity.event_id;
    // Own work (2) is posted as original.
    record->share = record->is_original = info.source_kind == 2 ? 1 : 0;
    record->status = 1;
    record->user_name = user_->username;
    record->access_token = user_->access_token;
    record->user_id = user_->user_id;

    qel::task_row row;
    row.id = record->id;
    row.file_name = file_name_of(file);
    row.speed = L"0KB/s";
    row.size = qel::row_size_text(record->file_size);
    row.state = 1;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    AddUploadingRow(row);
    uploads_records_.push_back(record);
    added.push_back(*record);
  }
  log_info("CMainFrame::AddUploads--->" + std::to_string(added.size()) + " uploads added");
  if (added.empty() || !EnsureSignedIn() || !uploads_) return;
  uploads_->add_tasks(added, *user_);
  uploads_finished = false;
}

// ---- start, pause, delete -----------------------------------------------------

void CMainFrame::StartUploads() {
  const upload_records ticked = UploadSelection(ctl.leak_listboxex);
  if (ticked.empty()) {
    PromptText(qel::ui_text[select_items]);
    return;
  }
  qel::upload_controler::metas chosen;
  for (const auto& record : ticked)
    if (record->status == 3 || record->status == 1) chosen.push_back(*record);
  if (chosen.empty() || !EnsureSignedIn() || !uploads_ || !user_) return;
  // Known tasks are only started (or left queued), never made again.
  qel::upload_controler::metas queued = chosen;
  uploads_->add_tasks(queued, *user_);
  // Queued or started, each waits (1) until the engine reports it running: a
  // pause meanwhile must stop it.
  for (const qel::view::meta& started : chosen) {
    SetUploadState(started.id, 1);
    qel::task_row row;
    row.id = started.id;
    row.state = 1;
    row.data = reinterpret_cast<std::uintptr_t>(FindUploadRecord(started.id));
    RenderUploadRow(row);
  }
  uploads_finished = false;
}

void CMainFrame::PauseUploads() {
  const upload_records ticked = UploadSelection(ctl.leak_listboxex);
  if (ticked.empty()) {
    PromptText(qel::ui_text[select_items]);
    return;
  }
  // Paused ones too: a report the engine sent before a restart may show one
  // paused while it runs. The controller sends no second stop to a stopped
  // task.
  qel::upload_controler::metas paused;
  for (const auto& record : ticked) {
    if (record->status != 1 && record->status != 2 && record->status != 3) continue;
    SetUploadState(record->id, 3);
    qel::task_row row;
    row.id = record->id;
    row.state = 3;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    RenderUploadRow(row);
    paused.push_back(*record);
  }
  if (paused.empty() || !EnsureSignedIn() || !uploads_) return;
  uploads_->stop_tasks(paused);
}

void CMainFrame::DeleteUploads(bool finished) {
  const control list = finished ? ctl.yishangchuan_listboxex : ctl.leak_listboxex;
  if (UploadSelection(list).empty()) {
    PromptText(qel::ui_text[select_items]);
    return;
  }
  if (!Confirm(qel::ui_text[delete_question])) return;
  // The selection as it stands after the answer: rows may have finished
  // meanwhile.
  qel::upload_controler::metas gone;
  {
    std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
    for (const auto& record : UploadSelection(list)) gone.push_back(*record);
  }
  RemoveUploads(list, gone, finished);
}

// The row may have left its list while the confirmation was open (a running
// upload that finished meanwhile has a finished row now): then nothing is
// deleted.
void CMainFrame::DeleteUploadRow(const std::wstring& id, bool finished) {
  if (id.empty() || !Confirm(qel::ui_text[delete_question])) return;
  const control list = finished ? ctl.yishangchuan_listboxex : ctl.leak_listboxex;
  {
    std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
    if (!FindRow(list, id)) return;
  }
  qel::upload_controler::metas gone(1);
  gone.front().id = id;
  RemoveUploads(list, gone, finished);
  if (finished) UpdateUploadedButtons();
  else UpdateUploadButtons();
}

// Running uploads end with their tasks; finished ones leave upload.xml, and
// while the file still lists them their rows and records stay.
void CMainFrame::RemoveUploads(control list, const qel::upload_controler::metas& gone, bool finished) {
  if (gone.empty()) return;
  if (EnsureSignedIn() && uploads_ && user_) {
    if (finished) {
      if (!ControllerDid("CMainFrame::DeleteUploads", [&] { uploads_->delete_complete_tasks(gone, *user_); }))
        return;
    } else {
      uploads_->end_tasks(gone);
    }
  }
  {
    std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
    for (const qel::view::meta& record : gone) RemoveRow(list, record.id);
  }
  ForgetUploadRecords(gone);
}

// ---- loading the lists ------------------------------------------------------------

void CMainFrame::ReloadUploadLists() {
  if (upload_lists_loaded_ || !signed_in_ || !EnsureSignedIn() || !uploads_ || !user_) return;
  qel::upload_controler::metas running, done;
  uploads_->query_uncomplete_tasks(running, *user_);
  uploads_->query_complete_tasks(done, *user_);
  upload_lists_loaded_ = true;

  // What the lists held goes: a task the engine lists again keeps the stage
  // the frame knew (a running upload stays running).
  upload_records known;
  known.swap(uploads_records_);
  {
    std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
    qel::list_items::empty(ctl.leak_listboxex);
    qel::list_items::empty(ctl.yishangchuan_listboxex);
  }
  for (const qel::view::meta& stored : running) {
    auto record = std::make_shared<qel::view::meta>(stored);
    const auto was = std::find_if(known.begin(), known.end(), [&](const auto& r) { return r && r->id == stored.id; });
    record->status = was != known.end() && (*was)->status != 0 ? (*was)->status : 3;
    qel::task_row row;
    row.id = record->id;
    row.title = record->title;
    row.file_name = file_name_of(record->file_path);
    row.size = qel::row_size_text(record->file_size > 0 ? record->file_size : file_bytes(record->file_path));
    row.speed = L"0KB/s";
    row.state = record->status;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    uploads_records_.push_back(record);
    AddUploadingRow(row);
  }
  for (const qel::view::meta& stored : done) {
    auto record = std::make_shared<qel::view::meta>(stored);
    record->status = 0;
    // upload.xml keeps the folder and the title: the record's path ends in
    // the title.
    if (record->title.empty()) record->title = file_name_of(record->file_path);
    qel::task_row row;
    row.id = record->id;
    row.title = record->title;
    row.file_name = record->file_path;
    row.size = qel::row_size_text(record->file_size);
    row.state = 0;
    row.data = reinterpret_cast<std::uintptr_t>(record.get());
    uploads_records_.push_back(record);
    AddUploadedRow(row);
  }
  log_info("CMainFrame::ReloadUploadLists--->" + std::to_string(running.size()) + " running, " +
           std::to_string(done.size()) + " finished");
}

// ---- buttons ----------------------------------------------------------------------

// Neither takes a list lock (a finished upload's handler holds it); the walk
// holds the skin's lock.
void CMainFrame::UpdateUploadButtons() {
  if (!ctl.leak_listboxex) return;
  SetTransferButtons(ctl.shangchuanzhongxin_kaishi, ctl.shangchuanzhongxin_zhanting, ctl.shangchuanzhongxin_shanchu,
                     ctl.shangchuanzhongxin_quanxuan_checkbox, selection::selection_class_of(ctl.leak_listboxex));
}

// Only the delete button: enabled while any finished row is ticked.
void CMainFrame::UpdateUploadedButtons() {
  const bool any = selection::selection_class_of(ctl.yishangchuan_listboxex, true) != selection::nothing_checked;
  const selection::button_looks& looks = selection::looks_for(any ? selection::failed_only : selection::nothing_checked);
  SetButtonLook(ctl.yishangchuan_shanchu, looks.remove.style, looks.remove.enabled);
  if (!any) qel::list_items::set_check(ctl.yishangchuan_quanxuan_checkbox, 0);
}

// ---- rows of the event table --------------------------------------------------------

// Row 58: the editor chooses and describes the files; an OK becomes uploads.
int CMainFrame::Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick(control, std::intptr_t, std::intptr_t) {
  // An upload runs under the user's name and token and is listed in the
  // user's lists: signed out, the sign-in comes first.
  if (!signed_in_) {
    ShowLogin();
    if (!signed_in_) {
      log_info("CMainFrame::Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick--->not signed in: no files are chosen");
      return 0;
    }
  }
  try {
    video_edit_.set_server(server_.get());
    video_edit_.set_frame(this);
    video_edit_.choose_files();
    if (video_edit_.result == platform::ui::IDOK) {
      AddUploads(video_edit_.entries);
      video_edit_.result = 2;
      UpdateUploadButtons();
    }
  } catch (const qel::io_error& e) {
    if (!qel::error_param(e)) {
      BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
          << "CMainFrame::Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick--->" << e.what();
      return 0;
    }
    qel::show_error_balloon(this, e, "CMainFrame::Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick");
    return 1;
  }
  return 0;
}

int CMainFrame::Onshangchuanzhongxin_zhanting_BtnClick(control, std::intptr_t, std::intptr_t) {
  PauseUploads();
  UpdateUploadButtons();
  return 0;
}

int CMainFrame::Onshangchuanzhongxin_kaishi_BtnClick(control, std::intptr_t, std::intptr_t) {
  StartUploads();
  UpdateUploadButtons();
  return 0;
}

int CMainFrame::Onshangchuanzhongxin_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) {
  DeleteUploads(false);
  UpdateUploadButtons();
  return 0;
}

int CMainFrame::Onyishangchuan_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) {
  DeleteUploads(true);
  UpdateUploadedButtons();
  return 0;
}

// Rows 62 and 70: the select-all box ticks or clears every row of its list.
int CMainFrame::Onshangchuanzhongxin_quanxuan_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  qel::list_items::check_all(ctl.leak_listboxex, row_box_prefix, source.check() ? 1 : 0);
  UpdateUploadButtons();
  return 0;
}

int CMainFrame::Onyishangchuan_quanxuan_checkbox_Check(control source, std::intptr_t, std::intptr_t) {
  qel::list_items::check_all(ctl.yishangchuan_listboxex, row_box_prefix, source.check() ? 1 : 0);
  UpdateUploadedButtons();
  return 0;
}

// Row 63: the published videos.
int CMainFrame::Onshangchuanzhongxin_chakan_BtnClick(control, std::intptr_t, std::intptr_t) {
  if (ctl.tab_wodeshiping) platform::skin::select_tab(ctl.tab_wodeshiping);
  return 0;
}
