// qel_test::recording_frame: a main frame for the views' tests. It keeps each
// frame operation it is called with (name, texts, the calling thread) and
// each record posted to it, in the order its UI thread handled them; it
// renders posted transfer rows as the frame does (RenderDownloadRow and
// RenderUploadRow keep each id's last row). Containers are handles that name
// no control, one per list. NeedsMoreItems answers yes as often as told.
//
// Thread safety: the caller's-thread operations from any thread; the posted
// ones on the test's UI thread (the headless application's, pumped by the
// test); calls(), rows() and the setters from any thread.
#pragma once

#include "client/controllers/user.h"
#include "client/ui/views/view_frame.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel_test {

struct frame_call {
  std::string name;
  std::wstring a;  // the first text or number of the call
  std::wstring b;  // the second
  std::thread::id thread;
};

struct posted_row {
  platform::ui::UINT message = 0;
  qel::task_row row;
};

class recording_frame : public qel::view_frame {
 public:
  recording_frame();
  ~recording_frame() override;

  // The calls and the posted rows so far, in order.
  std::vector<frame_call> calls() const;
  std::vector<frame_call> calls_named(const std::string& name) const;
  std::vector<posted_row> posts() const;
  // The last row rendered for each id.
  std::map<std::wstring, qel::task_row> rows() const;

  // NeedsMoreItems answers yes this many more times.
  std::atomic<int> more_items{0};
  qel::my_message_controler* comments = nullptr;
  qel::user who{nullptr};

  control container(list which) const override;
  void AddAlbumItem(const qel::view::album& record, control container) override;
  void AddVideoItem(const qel::view::video& record, control container) override;
  void RelayoutList(control container, int width, int height) override;
  bool NeedsMoreItems(control container) override;
  void LayoutHotAlbums() override;
  void SetSearchCounts(int videos, int albums, int channels) override;
  void ShowPublishedVideo(const qel::my_video_row& row) override;
  void ShowPendingVideo(const qel::my_video_row& row) override;
  void ShowRejectedVideo(const qel::my_video_row& row) override;
  void SetLabelText(const std::wstring& label, const std::wstring& text) override;
  // Notes the list, whether a page of it is under way and whether it failed.
  void ShowListState(list which) override;
  void RenderDownloadRow(const qel::task_row& row) override;
  void RenderUploadRow(const qel::task_row& row) override;
  void SetDownloadState(const std::wstring& id, int state) override;
  void SetUploadState(const std::wstring& id, int state) override;
  void ShowBalloon(const std::wstring& title, const std::wstring& text) override;
  void UpdateStatusText() override;
  void ShutdownIfTransfersDone() override;
  void ClearMessages() override;
  void LoadComments(const std::wstring& text) override;
  int RemoveRowByKey(const std::wstring& list_name, const std::wstring& key) override;
  void PromptText(const std::wstring& text) override;
  qel::my_message_controler* comment_controller() override { return comments; }
  const qel::user& signed_in_user() const override { return who; }

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  void note(const std::string& name, std::wstring a = L"", std::wstring b = L"");

  mutable std::mutex lock_;
  std::vector<frame_call> calls_;
  std::vector<posted_row> posts_;
  std::map<std::wstring, qel::task_row> rows_;
};

}  // namespace qel_test
