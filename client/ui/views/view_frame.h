// qel::view_frame: the main frame as the views see it. CMainFrame implements
// it; tests drive the views with a recording frame. It holds the paging of
// the frame's paged lists (one state per list, below), the controllers those
// lists ask for their pages, and the frame's list locks.
//
// Operations, by thread:
// - List building (AddAlbumItem ... ShowRejectedVideo below "caller's
//   thread"): the content views call them on the request thread, holding the
//   list lock the operation's list needs; they touch skin controls only
//   (thread-safe) and post redraws.
// - UI-thread operations (ShowListState ... PromptText): never called by a
//   view directly. A view on a worker thread hands them to the UI thread
//   with post_call, in order with its row posts, with owned copies of their
//   arguments; the frame runs them from on_message (UM_VIEW_CALL).
//
// Paging: every paged list (the picks, the hot albums, an album's videos,
// the found videos and albums, a found album's videos, the three my-videos
// lists) has one state, owned by the UI thread: whether a page request of
// it is under way (its hint shows meanwhile) and whether its last page
// failed, and a generation that every start-over moves on. The comments are
// read on the UI thread, one page at a time, by the comment page: of their
// state only the generation counts, which drops what an older comment page
// posted. Its next page is
// asked only by ask_next_page (a scroll, a tab, the fill on resize, a
// search, an album opened, the my-videos tabs, 重新加载, and the page before
// it once handled), which asks nothing while one is under way. A view
// stamps each reply and failure with the generation it read while the
// reply's command held its lock, and hands it to page_came or page_failed
// on the UI thread; one of an older generation changes nothing there: no
// page given back, no next page, no failure, no balloon. A start-over first
// resets the list's command (which waits for a reply being handled and
// drops the requests still out, so their rows are never added), then calls
// started_over, so no reply of the old generation can carry the new one.
//
// Guards of the other shared state:
// - the finished flags and the running counts are atomics;
// - the search keyword and the search's failure: under search_lock (the
//   search view holds it for its whole call);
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
// Thread safety: as said above; post_call and generation from any thread.
#pragma once

#include "client/records/video.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/views/task_row.h"
#include "platform/skin/control.h"
#include "platform/ui/window.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qel {

class hot_album_controler;
class newest_recommand_controler;
class search_controler;
class my_message_controler;
class my_videos_controler;
class user;
class view_frame;

// A frame operation on its way to the UI thread.
struct view_call {
  std::function<void(view_frame&)> run;
};

class view_frame : public platform::ui::window {
 public:
  using control = platform::skin::control;

  // The paged lists.
  enum class list {
    newest,               // newest recommendations
    hot_albums,
    album_videos,         // videos of the album opened from the hot albums
    video_results,        // video search results
    album_results,        // album search results
    search_album_videos,  // videos of an album opened from the results
    published,            // my videos: published
    pending,              // my videos: being processed
    rejected,             // my videos: publication failed
    comments,             // the user's comments on the comment page
  };
  static constexpr std::size_t list_count = 10;
  // The my-videos list of a view kind (8, 9, 10); false for another kind.
  static bool my_videos_list(int kind, list& which);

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

  // ---- UI thread ---------------------------------------------------------
  // The list's state changed (under way, failed): its hint, its reload
  // panel or the search's failure text follow it where the list is shown.
  virtual void ShowListState(list which) = 0;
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

  // ---- paging (UI thread, but generation) --------------------------------
  // Asks the list's next page, unless one is under way or the list has none
  // to ask (then false); the list then waits (its hint shows while it is
  // under way) until page_came or page_failed of its generation.
  bool ask_next_page(list which);
  // The list starts over, after its command was reset: a new generation,
  // nothing under way, no failure. Its state is not shown: the caller shows
  // the list as it starts it.
  void started_over(list which);
  // A page of the list was handled on the request thread (its rows, if any,
  // added) with that generation: the list may ask again and its failure is
  // over; when it had records and the list still wants more, its next page
  // is asked at once. Nothing for an older generation.
  void page_came(list which, unsigned generation, bool records, bool ask_more);
  // A page of the list failed: the balloon (when there is a text), the
  // list's failure shown, and it may ask again. Nothing for an older
  // generation.
  void page_failed(list which, unsigned generation, bool balloon, const std::wstring& text);
  // The list's generation; any thread.
  unsigned generation(list which) const { return generations_[index(which)].load(); }
  bool under_way(list which) const { return states_[index(which)].under_way; }
  bool failed(list which) const { return states_[index(which)].failed; }

  // ---- shared state (see the guards above) -----------------------------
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
  std::wstring album_id;        // album_video_lock
  std::wstring found_album_id;  // search_album_lock

  hot_album_controler* hot_albums = nullptr;   // reports to the hot-album view
  hot_album_controler* found_albums = nullptr; // reports to the search view
  newest_recommand_controler* newest = nullptr;
  search_controler* search = nullptr;
  my_videos_controler* my_videos = nullptr;

 protected:
  // Runs a posted frame operation; 0 for other messages.
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

 private:
  struct list_state {
    bool under_way = false;  // a page request of the list is out
    bool failed = false;     // its last page failed
  };
  static std::size_t index(list which) { return static_cast<std::size_t>(which); }
  // Sends the request of the list's next page; whether one went.
  bool send_page(list which);

  std::array<std::atomic<unsigned>, list_count> generations_{};
  std::array<list_state, list_count> states_{};
};

}  // namespace qel
