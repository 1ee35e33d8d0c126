// qel::download_view and qel::upload_view: the views of the download and the
// upload controller. Every call becomes posts to the main frame, in the order
// of the calls: rows (qel::task_row) with UM_DOWNLOAD_UPDATE / UM_UPLOAD_UPDATE
// for list entries, progress, states and failures, UM_DOWNLOAD_ROW /
// UM_UPLOAD_ROW for a finished transfer, and the frame operations that go
// with them (states, balloons, status line, the shutdown check, the upload's
// failure notice) as view_frame::post_call. So a row ends as its controller
// last reported it, and no frame list is touched off the UI thread.
//
// show_row fills a cloned row control of a finished-transfers list under the
// view lock, which the frame's handlers of UM_SHOW_DOWNLOAD_ITEM and
// UM_SHOW_UPLOAD_ITEM take too.
//
// Thread safety: the controllers' calls on their threads (the engine's
// callback thread, the request thread); show_row on the UI thread.
#pragma once

#include "client/ui/views/frame_view.h"

#include <atomic>
#include <mutex>

namespace qel {

class transfer_view : public frame_view {
 public:
  std::recursive_mutex& view_lock() { return lock_; }

 protected:
  // Posts the row with the message; false when the frame is gone.
  bool post_row(platform::ui::UINT message, std::unique_ptr<task_row> row) const;
  // The balloon of an error record: "error" and the text.
  void post_balloon(const std::wstring& text) const;
  // -1: sets the finished flag and posts the shutdown check; any other count
  // becomes the running count, and the status line is posted.
  void report_count(int count, std::atomic<bool>& finished, std::atomic<int>& running) const;

  std::recursive_mutex lock_;
};

class download_view : public transfer_view {
 public:
  // One row per download record, in order, each followed by its state.
  void show_list(const std::vector<record>& records, int kind) override;
  // A row with the id, speed and remaining time.
  void show_progress(const up_down& progress, int kind) override;
  // The balloon with the message; code 3 (the download failed) also a failed
  // row (state 4, size "unknown", the message as its reason) and its state,
  // for the task id the error carries (empty when none).
  void error(const exception_base& e) override;
  // A finished download: its filled row with UM_DOWNLOAD_ROW.
  void show_item(const record& item, int kind) override;
  // -1: all downloads are done (the shutdown check); else the running count
  // (the status line).
  void set_count(int count) override;

  // Names the item after the row's id, gives it the row's data and writes
  // title, size, quality, format and file name into its children (the second
  // child is skipped); then UM_SHOW_DOWNLOAD_ITEM. UI thread.
  void show_row(platform::skin::control item, const task_row& row);

  // The row of a download record (state 2).
  static void fill_row(const down_video& record, task_row& row);
};

class upload_view : public transfer_view {
 public:
  // One row per upload record (id and state), each followed by its state.
  void show_list(const std::vector<record>& records, int kind) override;
  void show_progress(const up_down& progress, int kind) override;
  // The balloon with the code's text; code 2 (the upload failed) also a
  // failed row (the engine's text as its reason) and its state; code 1 (the
  // descriptive data was refused) the state 4 and the notice "uploading
  // metadata failed". The messages of codes 1 and 2 are GB2312 (as the upload
  // controller makes them) and are logged converted to UTF-8.
  void error(const exception_base& e) override;
  // By the record's status: 0 finished (UM_UPLOAD_ROW with title, file name
  // and size), 2 or 3 a row with that state and the state; others nothing.
  void show_item(const record& item, int kind) override;
  void set_count(int count) override;

  // As the download view's: title, then (one child skipped) size and file
  // name; then UM_SHOW_UPLOAD_ITEM. UI thread.
  void show_row(platform::skin::control item, const task_row& row);
};

}  // namespace qel
