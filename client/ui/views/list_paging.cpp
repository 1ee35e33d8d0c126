// The paging of the frame's lists (qel::view_frame): the one way a list asks
// its next page, its start-over, and its replies and failures as the views
// hand them to the UI thread.
#include "client/ui/views/view_frame.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/user.h"
#include "client/records/view.h"

#include <mutex>

namespace qel {

bool view_frame::my_videos_list(int kind, list& which) {
  switch (kind) {
    case view::kind_my_videos: which = list::published; return true;
    case view::kind_my_videos_pending: which = list::pending; return true;
    case view::kind_my_videos_rejected: which = list::rejected; return true;
    default: return false;
  }
}

bool view_frame::ask_next_page(list which) {
  list_state& state = states_[index(which)];
  if (state.under_way || !send_page(which)) return false;
  state.under_way = true;
  ShowListState(which);
  return true;
}

void view_frame::started_over(list which) {
  generations_[index(which)].fetch_add(1);
  states_[index(which)] = list_state();
}

void view_frame::page_came(list which, unsigned generation, bool records, bool ask_more) {
  if (generation != this->generation(which)) return;
  list_state& state = states_[index(which)];
  state.under_way = false;
  state.failed = false;
  // A page without records asks for no next one here (a scroll still may):
  // an empty list would otherwise be asked page after page.
  if (!(records && ask_more && NeedsMoreItems(container(which)) && ask_next_page(which))) ShowListState(which);
}

void view_frame::page_failed(list which, unsigned generation, bool balloon, const std::wstring& text) {
  if (generation != this->generation(which)) return;
  list_state& state = states_[index(which)];
  state.under_way = false;
  state.failed = true;
  if (which == list::video_results || which == list::album_results) {
    // Searching its keyword again starts the search again.
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    search_failed = true;
  }
  if (balloon) ShowBalloon(L"error", text);
  ShowListState(which);
}

// The open album's id and the keyword are copied under their locks, and the
// controller is asked after they were released (no controller is called
// under a frame list lock).
bool view_frame::send_page(list which) {
  auto album_page = [](std::recursive_mutex& lock, const std::wstring& id, hot_album_controler* albums) {
    view::album open;
    {
      std::lock_guard<std::recursive_mutex> hold(lock);
      open.id = id;
    }
    return albums && !open.id.empty() && albums->query_album_videos(open);
  };
  auto search_page = [this](bool videos) {
    std::wstring keyword;
    {
      std::lock_guard<std::recursive_mutex> hold(search_lock);
      keyword = search_keyword;
    }
    if (!search || keyword.empty()) return false;
    return videos ? search->search_videos(keyword) : search->search_albums(keyword);
  };
  auto my_videos_page = [this](int kind) {
    // Signed out, no list is asked for.
    const user& signed_in = signed_in_user();
    return my_videos && !signed_in.access_token.empty() && my_videos->query_my_videos(signed_in, kind);
  };
  switch (which) {
    case list::newest: return newest && newest->query_newest();
    case list::hot_albums: return hot_albums && hot_albums->query_hot_albums();
    case list::album_videos: return album_page(album_video_lock, album_id, hot_albums);
    case list::video_results: return search_page(true);
    case list::album_results: return search_page(false);
    case list::search_album_videos: return album_page(search_album_lock, found_album_id, found_albums);
    case list::published: return my_videos_page(view::kind_my_videos);
    case list::pending: return my_videos_page(view::kind_my_videos_pending);
    case list::rejected: return my_videos_page(view::kind_my_videos_rejected);
    case list::comments: return false;  // the comment page reads them itself
  }
  return false;
}

}  // namespace qel
