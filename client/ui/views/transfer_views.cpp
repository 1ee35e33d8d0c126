/*
 * Turns transfer records, progress and errors into task rows and posts them to the main frame,
 * which finds the row by the task's id. A change of state goes out twice, once in the row and once
 * as a posted call that sets the state on the frame. In the other direction, show_row fills a
 * control it is given from such a row and posts the control back to the frame. The counts bypass
 * the rows: they are written straight into the frame's atomics before a call that reacts to them
 * is posted.
 */
#include "client/ui/views/transfer_views.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/records/transfer_records.h"
#include "client/ui/views/row_texts.h"
#include "platform/folders/folders.h"

#include <boost/filesystem/path.hpp>

namespace qel {

namespace {

const int failed_state = 4;
const std::size_t unknown_text = 49;      // "未知"
const std::size_t metadata_failed = 55;   // "上传元数据失败"

// Title, size, file name, quality and format stay empty here, so a progress report leaves those
// texts of the row as they were.
std::unique_ptr<task_row> progress_row(const view::up_down& progress) {
  auto row = std::make_unique<task_row>();
  row->id = progress.id;
  row->state = 2;  // running
  row->speed = row_speed_text(progress.speed);
  row->remaining = row_remaining_text(progress.total_size, progress.percent, progress.speed);
  return row;
}

// The reason must be UTF-8, so a caller with text in another encoding converts it first. Speed and
// remaining time stay empty and keep their last texts.
std::unique_ptr<task_row> failed_row(const std::wstring& id, const std::string& reason) {
  auto row = std::make_unique<task_row>();
  row->id = id;
  row->state = failed_state;
  row->size = ui_text[unknown_text];
  row->reason = utf8_to_wide(reason);
  return row;
}

std::wstring file_name_of(const std::wstring& path) {
  return platform::from_path(platform::to_path(path).filename());
}

// Writes the text into the control (its text and its tip); false when there
// is no such control.
bool put_text(platform::skin::control child, const std::wstring& text) {
  if (!child.alive()) return false;
  child.set_text(text);
  child.set_tip(text);
  return true;
}

// Names the item, gives it the row's data and writes the texts into its
// children from the first on; a null entry skips a child. Stops at the first
// missing child.
void fill_item(platform::skin::control item, const task_row& row, std::initializer_list<const std::wstring*> texts) {
  item.set_name(row.id);
  item.set_data(row.data);
  platform::skin::control child = item.first_child();
  for (const std::wstring* text : texts) {
    if (!child.alive()) return;
    // A null entry still uses up a child: with title, null, size, the size lands in the third
    // child and the second keeps its content.
    if (text && !put_text(child, *text)) return;
    child = child.next_sibling();
  }
}

}  // namespace

// Takes over the row in either case: without a frame it is freed on return and the result is
// false.
bool transfer_view::post_row(platform::ui::UINT message, std::unique_ptr<task_row> row) const {
  return frame_ && frame_->post(message, 0, std::move(row));
}

void transfer_view::post_balloon(const std::wstring& text) const {
  if (frame_) frame_->post_call([text](view_frame& f) { f.ShowBalloon(L"error", text); });
}

// A count of -1 means that no transfers are left, any other value is the number running. The
// atomic is stored before the call is posted, so the posted call already sees the new value. The
// frame is not tested here; callers must do so.
void transfer_view::report_count(int count, std::atomic<bool>& finished, std::atomic<int>& running) const {
  if (count == -1) {
    finished = true;
    frame_->post_call([](view_frame& f) { f.ShutdownIfTransfersDone(); });
  } else {
    running = count;
    frame_->post_call([](view_frame& f) { f.UpdateStatusText(); });
  }
}

// ---- downloads ---------------------------------------------------------

void download_view::fill_row(const down_video& record, task_row& row) {
  row.id = record.id;
  row.quality = record.quality;
  // Before the engine knows the format the path ends in a bare dot: the
  // name without it.
  row.file_name = record.extension().empty() ? record.stem() : platform::from_path(record.path.filename());
  row.size = row_size_text(record.size);
  // A default for a record that is being transferred; show_list replaces it with the record's own
  // state.
  row.state = 2;
  row.title = record.title;
  row.format = record.extension();
}

void download_view::show_list(const std::vector<record>& records, int) {
  if (!frame_) return;
  for (const record& r : records) {
    const auto* record = dynamic_cast<const down_video*>(r.get());
    if (!record) continue;
    auto row = std::make_unique<task_row>();
    fill_row(*record, *row);
    // Must follow fill_row, which would otherwise overwrite the record's state with 2.
    row->state = record->state;
    post_row(UM_DOWNLOAD_UPDATE, std::move(row));
    // The lambda copies id and state because it may run after the records are gone.
    frame_->post_call([id = record->id, state = record->state](view_frame& f) { f.SetDownloadState(id, state); });
  }
}

void download_view::show_progress(const up_down& progress, int) {
  post_row(UM_DOWNLOAD_UPDATE, progress_row(progress));
}

void download_view::show_item(const record& item, int) {
  const auto* record = dynamic_cast<const down_video*>(item.get());
  if (!record) return;
  auto row = std::make_unique<task_row>();
  fill_row(*record, *row);
  post_row(UM_DOWNLOAD_ROW, std::move(row));
}

// The balloon shows the record's own message, not a text looked up by its code. Only code 3 also
// marks a task as failed, taking the task's id from the extra information of the error; without
// one the id is empty.
void download_view::error(const exception_base& e) {
  const exception_param* param = error_param(e);
  if (!param || !frame_) return;
  BOOST_LOG_SEV(log::instance(), log::error) << "download_view::error--->" << param->message << ", code " << param->code;
  post_balloon(utf8_to_wide(param->message));
  if (param->code != 3) return;
  const std::wstring* id = error_extrinfo(e);
  const std::wstring task = id ? *id : std::wstring();
  post_row(UM_DOWNLOAD_UPDATE, failed_row(task, param->message));
  frame_->post_call([task](view_frame& f) { f.SetDownloadState(task, failed_state); });
}

void download_view::set_count(int count) {
  // The frame is tested before the call because the arguments already refer to its members.
  if (frame_) report_count(count, frame_->downloads_finished, frame_->running_downloads);
}

void download_view::show_row(platform::skin::control item, const task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!item.alive()) return;
  // Needs a named local: fill_item receives pointers to the texts, and this one must live until it
  // returns.
  const std::wstring quality = row_quality_text(row.quality);
  // The order matches the item's children from the first on. The null leaves the second child
  // untouched.
  fill_item(item, row, {&row.title, nullptr, &row.size, &quality, &row.format, &row.file_name});
  if (frame_) frame_->post(UM_SHOW_DOWNLOAD_ITEM, 0, static_cast<platform::ui::LPARAM>(item.word()));
}

// ---- uploads -------------------------------------------------------------

void upload_view::show_list(const std::vector<record>& records, int) {
  if (!frame_) return;
  for (const record& r : records) {
    const auto* record = dynamic_cast<const meta*>(r.get());
    if (!record) continue;
    auto row = std::make_unique<task_row>();
    row->id = record->id;
    row->state = record->status;
    post_row(UM_UPLOAD_UPDATE, std::move(row));
    frame_->post_call([id = record->id, state = record->status](view_frame& f) { f.SetUploadState(id, state); });
  }
}

void upload_view::show_progress(const up_down& progress, int) {
  post_row(UM_UPLOAD_UPDATE, progress_row(progress));
}

// The status decides what is sent: 0 posts a complete row with file name, title and size, 2 and 3
// post only id and state, and any other status posts nothing.
void upload_view::show_item(const record& item, int) {
  const auto* record = dynamic_cast<const meta*>(item.get());
  if (!record || !frame_) return;
  auto row = std::make_unique<task_row>();
  row->id = record->id;
  row->state = record->status;
  switch (record->status) {
    case 0: {
      row->file_name = file_name_of(record->file_path);
      row->title = record->title;
      // The size is read from the file itself, as the row needs it in MiB and the other texts come
      // from the record.
      row->size = row_mib_text(file_size_mb(record->file_path));
      post_row(UM_UPLOAD_ROW, std::move(row));
      break;
    }
    case 2:
    case 3:
      post_row(UM_UPLOAD_UPDATE, std::move(row));
      // Id and state come from the record, since the row was moved away by the post above.
      frame_->post_call([id = record->id, state = record->status](view_frame& f) { f.SetUploadState(id, state); });
      break;
    default:
      break;
  }
}

void upload_view::error(const exception_base& e) {
  // The upload controller's own reports (codes 1 and 2) carry GB2312 text;
  // the log and the row take it as UTF-8.
  const exception_param* record = error_param(e);
  // Checked before the code is read, because the code decides how the message has to be converted.
  if (!record) return;
  const std::string message =
      record->code == 1 || record->code == 2 ? gb2312_to_utf8(record->message) : record->message;
  const exception_param* param = report_error(e, "upload_view::error--->", message);
  if (!param) return;
  const std::wstring* id = error_extrinfo(e);
  const std::wstring task = id ? *id : std::wstring();
  // Code 2 fails the row with its reason and marks the task failed. Code 1 sets the same failed
  // state but posts no row; it prompts with the metadata text instead.
  if (param->code == 2) {
    post_row(UM_UPLOAD_UPDATE, failed_row(task, message));
    frame_->post_call([task](view_frame& f) { f.SetUploadState(task, failed_state); });
  } else if (param->code == 1) {
    frame_->post_call([task](view_frame& f) {
      f.SetUploadState(task, failed_state);
      f.PromptText(ui_text[metadata_failed]);
    });
  }
}

void upload_view::set_count(int count) {
  if (frame_) report_count(count, frame_->uploads_finished, frame_->running_uploads);
}

void upload_view::show_row(platform::skin::control item, const task_row& row) {
  // The lock covers filling and posting, so two calls on this view cannot interleave their texts.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!item.alive()) return;
  // Uploads have no quality or format child, so the file name follows the size directly.
  fill_item(item, row, {&row.title, nullptr, &row.size, &row.file_name});
  if (frame_) frame_->post(UM_SHOW_UPLOAD_ITEM, 0, static_cast<platform::ui::LPARAM>(item.word()));
}

}  // namespace qel
