// qel::view_frame: the main frame as the views see it. CMainFrame implements
// it; tests drive the views with a recording frame. It holds the page state
// that the views and the frame's scroll and search handlers share, the
// controllers the views ask for the next page, and the frame's list locks.
//
// Operations, by thread:
// - List building (AddAlbumItem ... ShowNewestFailure below "caller's
//   thread"): the content views call them on the request thread, holding the
//   list lock the operation's list needs; they touch skin controls only
//   (thread-safe) and post redraws.
// - UI-thread operations (RenderDownloadRow ... PromptText): never called by
//   a view directly. A view on a worker thread hands them to the UI thread
//   with post_call, in order with its row posts, with owned copies of their
//   arguments; the frame runs them from on_message (UM_VIEW_CALL).
//
// Guards of the shared state:
// - page flags, the newest-page-shown flag, the finished flags and the
//   running counts are atomics;
// - the search keyword and its two page counters: under search_lock (the
//   search view holds it for its whole call; the frame's search handler takes
//   it to reset them);
// - album_id under album_video_lock, found_album_id under search_album_lock.
// Lock order: the request thread holds a list request's own lock when it
// calls a view, which then takes a frame list lock. So no thread may call a
// controller while it holds a frame list lock, except the view on the
// request thread.
//
// The controller pointers are set by the frame before any controller runs
// and never change afterwards.
//
// A derived frame passes every message it does not handle itself to
// view_frame::on_message.
//
// Thread safety: as said above; post_call from any thread.
#pragma once

#include "client/records/video.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/views/task_row.h"
#include "platform/skin/control.h"
#include "platform/ui/window.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qel {

class hot_album_controler;
class newest_recommand_controler;
class search_controler;
class my_message_controler;
class user;
class view_frame;

// A frame operation on its way to the UI thread.
struct view_call {
  std::function<void(view_frame&)> run;
};

class view_frame : public platform::ui::window {
 public:
  using control = platform::skin::control;

  // The list containers the content views fill.
  enum class list {
    newest,               // newest recommendations
    hot_albums,
    album_videos,         // videos of the album opened from the hot albums
    video_results,        // video search results
    album_results,        // album search results
    search_album_videos,  // videos of an album opened from the results
  };

  // ---- caller's thread -------------------------------------------------
  virtual control container(list which) const = 0;
  // Builds or updates the record's item in the container.
  virtual void AddAlbumItem(const view::album& record, control container) = 0;
  virtual void AddVideoItem(const view::video& record, control container) = 0;
  // The container's scroll range for its content, then a redraw post.
  virtual void RelayoutList(control container, int width, int height) = 0;
  // True when the container is shown and wants more items.
  virtual bool NeedsMoreItems(control container) = 0;
  virtual void LayoutHotAlbums() = 0;
  virtual void SetSearchCounts(int videos, int albums, int channels) = 0;
  // Each posts UM_SHOW_PUBLISHED_ITEM, _PENDING_ or _REJECTED_ITEM.
  virtual void ShowPublishedVideo(const my_video_row& row) = 0;
  virtual void ShowPendingVideo(const my_video_row& row) = 0;
  virtual void ShowRejectedVideo(const my_video_row& row) = 0;
  virtual void SetLabelText(const std::wstring& label, const std::wstring& text) = 0;
  virtual void ShowAlbumFailure(int flag) = 0;
  virtual void ShowNewestFailure(int flag) = 0;
  // The my-videos lists' loading hint, shown while a page is asked for.
  virtual void ShowMyVideosLoading(bool loading) = 0;

  // ---- UI thread ---------------------------------------------------------
  // Whether the list waits for a page: its loading hint shows while the
  // list is the one shown where the hint stands (lists share hints).
  virtual void ShowListLoading(list which, bool loading) = 0;
  // The list's last page failed (1) or came (0). A list with a reload panel
  // shows the panel in its place while it is the list shown; the search
  // results show their failure text.
  virtual void ShowListFailure(list which, int flag) = 0;
  virtual void RenderDownloadRow(const task_row& row) = 0;
  virtual void RenderUploadRow(const task_row& row) = 0;
  virtual void SetDownloadState(const std::wstring& id, int state) = 0;
  virtual void SetUploadState(const std::wstring& id, int state) = 0;
  virtual void ShowBalloon(const std::wstring& title, const std::wstring& text) = 0;
  virtual void UpdateStatusText() = 0;
  virtual void ShutdownIfTransfersDone() = 0;
  virtual void ClearMessages() = 0;
  // Hands the comment page the text of a comment document ("" for none).
  virtual void LoadComments(const std::wstring& text) = 0;
  // Removes the row named key (any case) from the list control of that name:
  // 1, or 0 when none matched.
  virtual int RemoveRowByKey(const std::wstring& list_name, const std::wstring& key) = 0;
  // A modal notice with the text.
  virtual void PromptText(const std::wstring& text) = 0;
  // The comment controller and the signed-in user, for the comment page.
  virtual my_message_controler* comment_controller() = 0;
  virtual const user& signed_in_user() const = 0;

  // Hands the operation to the UI thread, after what this thread posted to
  // the frame before. False (nothing runs) when the frame is gone.
  bool post_call(std::function<void(view_frame&)> operation) const;

  // ---- the page flags -----------------------------------------------------
  // Each list's page flag is 1 while no page request of the list is under
  // way. One rule for every path that asks a page (the request thread after
  // a page, a scroll, a tab, 重新加载, a search):
  // - a page is asked by whoever takes the flag (ask_page);
  // - the flag comes back once that page's reply (records, none, or a
  //   failure) has been handled (page_answered), and never otherwise: a tab
  //   or 重新加载 does not give back a flag that a request holds;
  // - a path that starts the list over (a new keyword, an album opened, the
  //   my-videos tabs) resets the list's command, which drops the request
  //   under way (its reply adds no rows and gives nothing back), and frees
  //   the flag for its own request (list_started_over).
  // Asks (ask returns whether a request went) when the flag is free; true
  // when a page was asked, and then the flag is held until page_answered.
  template <class Ask>
  static bool ask_page(std::atomic<int>& flag, Ask ask) {
    if (flag.exchange(0) != 1) return false;
    if (ask()) return true;
    flag = 1;
    return false;
  }
  static void page_answered(std::atomic<int>& flag) { flag = 1; }
  static void list_started_over(std::atomic<int>& flag) { flag = 1; }
  // The page flag of a content list.
  std::atomic<int>& page_flag(list which);

  // ---- shared state (see the guards above) -----------------------------
  std::atomic<int> hot_album_page{1};
  std::atomic<int> album_video_page{1};
  std::atomic<int> found_album_page{1};  // videos of a found album
  std::atomic<int> video_result_page{1};
  std::atomic<int> album_result_page{1};
  std::atomic<int> newest_page{1};
  std::atomic<int> newest_page_shown{0};
  // My videos (published, processing, rejected).
  std::atomic<int> published_page{1};
  std::atomic<int> pending_page{1};
  std::atomic<int> rejected_page{1};
  std::atomic<bool> downloads_finished{false};
  std::atomic<bool> uploads_finished{false};
  std::atomic<int> running_downloads{0};
  std::atomic<int> running_uploads{0};

  std::recursive_mutex album_video_lock;
  std::recursive_mutex search_lock;
  std::recursive_mutex search_album_lock;
  std::recursive_mutex my_videos_lock;

  std::wstring search_keyword;  // search_lock
  // The last search failed: searching its keyword again starts it again.
  bool search_failed = false;   // search_lock
  int video_search_page = 0;    // search_lock
  int album_search_page = 0;    // search_lock
  std::wstring album_id;        // album_video_lock
  std::wstring found_album_id;  // search_album_lock

  hot_album_controler* hot_albums = nullptr;   // reports to the hot-album view
  hot_album_controler* found_albums = nullptr; // reports to the search view
  newest_recommand_controler* newest = nullptr;
  search_controler* search = nullptr;

 protected:
  // Runs a posted frame operation; 0 for other messages.
  platform::ui::LRESULT on_message(platform::ui::message& m) override;
};

}  // namespace qel
