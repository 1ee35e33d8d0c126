/*
 * Turns each frame operation into a noted call, so that a test can check afterwards what the views
 * did, in which order and on which thread. Records reach the frame in two ways: views call an
 * operation directly, or they post a message that on_message stores and, for the two UPDATE
 * messages, passes on to the matching Render function. One mutex guards the calls, the posts and
 * the last row of each id. It is not recursive, so no function here may call note or calls while
 * holding it. Readers get copies, which later calls do not change.
 */
#include "tests/ui/views/recording_frame.h"

namespace qel_test {

using platform::ui::LRESULT;

recording_frame::recording_frame() { create_frame(L"recording frame"); }

// The window is destroyed here, while this class's members and its on_message still exist. Once
// this destructor has ended, a virtual call would reach the base class only.
recording_frame::~recording_frame() { destroy(); }

// The thread id is taken here, on the thread that called the operation, which is how a test can
// tell a direct call on a worker from one run by the pump.
void recording_frame::note(const std::string& name, std::wstring a, std::wstring b) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back({name, std::move(a), std::move(b), std::this_thread::get_id()});
}

std::vector<frame_call> recording_frame::calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

std::vector<frame_call> recording_frame::calls_named(const std::string& name) const {
  std::vector<frame_call> out;
  // calls() takes the lock itself and returns a copy, so the loop runs unlocked. Taking lock_ in
  // this function as well would deadlock.
  for (const frame_call& c : calls())
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<posted_row> recording_frame::posts() const {
  std::lock_guard<std::mutex> hold(lock_);
  return posts_;
}

std::map<std::wstring, qel::task_row> recording_frame::rows() const {
  std::lock_guard<std::mutex> hold(lock_);
  return rows_;
}

LRESULT recording_frame::on_message(platform::ui::message& m) {
  switch (m.id) {
    case qel::UM_DOWNLOAD_UPDATE:
    case qel::UM_DOWNLOAD_ROW:
    case qel::UM_UPLOAD_UPDATE:
    case qel::UM_UPLOAD_ROW: {
      auto row = m.take<qel::task_row>();
      // A message that carries no row is answered with 1 and leaves no trace in posts_ or rows_.
      if (!row) return 1;
      {
        // The lock ends with this block because the Render functions below lock again, first in
        // note and then for rows_.
        std::lock_guard<std::mutex> hold(lock_);
        posts_.push_back({m.id, *row});
      }
      // Only the two UPDATE messages are rendered. A row posted with UM_DOWNLOAD_ROW or
      // UM_UPLOAD_ROW appears in posts() but adds nothing to rows().
      if (m.id == qel::UM_DOWNLOAD_UPDATE) RenderDownloadRow(*row);
      if (m.id == qel::UM_UPLOAD_UPDATE) RenderUploadRow(*row);
      return 0;
    }
    case qel::UM_SHOW_DOWNLOAD_ITEM:
    case qel::UM_SHOW_UPLOAD_ITEM: {
      std::lock_guard<std::mutex> hold(lock_);
      posted_row shown;
      shown.message = m.id;
      // These two messages carry a plain number in lparam instead of a row, so it is kept in
      // row.data and the other fields stay at their defaults.
      shown.row.data = static_cast<std::uintptr_t>(m.lparam);
      posts_.push_back(shown);
      return 0;
    }
    default:
      return view_frame::on_message(m);
  }
}

platform::skin::control recording_frame::container(list which) const {
  // Each list gets its own word, 1000 plus its enum value, so list value 2 gives 1002. The
  // operations note this word, which tells a test which list was meant.
  return platform::skin::control::from_word(1000 + static_cast<int>(which));
}

void recording_frame::AddAlbumItem(const qel::view::album& record, control c) {
  note("AddAlbumItem", record.id, std::to_wstring(c.word()));
}
void recording_frame::AddVideoItem(const qel::view::video& record, control c) {
  note("AddVideoItem", record.id, std::to_wstring(c.word()));
}
void recording_frame::RelayoutList(control c, int, int) { note("RelayoutList", std::to_wstring(c.word())); }
bool recording_frame::NeedsMoreItems(control c) {
  note("NeedsMoreItems", std::to_wstring(c.word()));
  int left = more_items.load();
  // Takes one from the counter without letting it fall below zero, even when threads race: a
  // failed exchange reloads left and tries again. left keeps the value from before the decrement,
  // so with more_items at 1 the first call returns true and the next false.
  while (left > 0 && !more_items.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}
void recording_frame::LayoutHotAlbums() { note("LayoutHotAlbums"); }
void recording_frame::SetSearchCounts(int videos, int albums, int channels) {
  // A call has room for two texts, so albums and channels share the second: 5, 2 and 1 are noted
  // as "5" and "2,1".
  note("SetSearchCounts", std::to_wstring(videos), std::to_wstring(albums) + L"," + std::to_wstring(channels));
}
void recording_frame::ShowPublishedVideo(const qel::my_video_row& row) { note("ShowPublishedVideo", row.id, row.image); }
void recording_frame::ShowPendingVideo(const qel::my_video_row& row) { note("ShowPendingVideo", row.id, row.image); }
void recording_frame::ShowRejectedVideo(const qel::my_video_row& row) { note("ShowRejectedVideo", row.id, row.image); }
void recording_frame::SetLabelText(const std::wstring& label, const std::wstring& text) {
  note("SetLabelText", label, text);
}
void recording_frame::ShowListState(list which) {
  note("ShowListState", std::to_wstring(static_cast<int>(which)),
       std::wstring(under_way(which) ? L"under way" : L"free") + (failed(which) ? L", failed" : L""));
}
void recording_frame::RenderDownloadRow(const qel::task_row& row) {
  // Noted before the lock is taken, since note locks the same mutex. A later row with the same id
  // replaces the earlier one.
  note("RenderDownloadRow", row.id, std::to_wstring(row.state));
  std::lock_guard<std::mutex> hold(lock_);
  rows_[row.id] = row;
}
void recording_frame::RenderUploadRow(const qel::task_row& row) {
  note("RenderUploadRow", row.id, std::to_wstring(row.state));
  std::lock_guard<std::mutex> hold(lock_);
  rows_[row.id] = row;
}
void recording_frame::SetDownloadState(const std::wstring& id, int state) {
  note("SetDownloadState", id, std::to_wstring(state));
}
void recording_frame::SetUploadState(const std::wstring& id, int state) {
  note("SetUploadState", id, std::to_wstring(state));
}
void recording_frame::ShowBalloon(const std::wstring& title, const std::wstring& text) {
  note("ShowBalloon", title, text);
}
void recording_frame::UpdateStatusText() { note("UpdateStatusText"); }
void recording_frame::ShutdownIfTransfersDone() { note("ShutdownIfTransfersDone"); }
void recording_frame::ClearMessages() { note("ClearMessages"); }
void recording_frame::LoadComments(const std::wstring& text) { note("LoadComments", text); }
int recording_frame::RemoveRowByKey(const std::wstring& list_name, const std::wstring& key) {
  note("RemoveRowByKey", list_name, key);
  // There are no list rows here to remove, so the answer is 0 whatever the key.
  return 0;
}
void recording_frame::PromptText(const std::wstring& text) { note("PromptText", text); }

}  // namespace qel_test
