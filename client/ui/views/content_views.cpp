#include "client/ui/views/content_views.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/core/errors.h"
#include "client/core/log.h"

#include <boost/exception/diagnostic_information.hpp>

#include <atomic>
#include <mutex>

namespace qel {

namespace {

using list = view_frame::list;

// Each record of its type into the container.
template <class Record>
void add_items(view_frame& frame, const std::vector<view::record>& records, platform::skin::control container) {
  for (const view::record& r : records) {
    if (const auto* record = dynamic_cast<const Record*>(r.get())) {
      if constexpr (std::is_same_v<Record, view::album>)
        frame.AddAlbumItem(*record, container);
      else
        frame.AddVideoItem(*record, container);
    }
  }
}

// A list's next page, asked by whoever takes its flag (1: no page under
// way): this thread after a page, or the UI thread on a scroll, never both,
// so no page comes twice. The flag stays clear while a page is asked for;
// the last page asks for none and gives it back.
template <class Ask>
void ask_once(std::atomic<int>& flag, Ask ask) {
  if (flag.exchange(0) == 1 && !ask()) flag = 1;
}

void relayout(view_frame& frame, platform::skin::control container) {
  const platform::ui::rect where = container.get_rect();
  frame.RelayoutList(container, where.width(), where.height());
}

// The content views' error: the log, then with an error record its balloon
// and the page's failure.
template <class Failure>
void report(const frame_view& v, view_frame* frame, const exception_base& e, const char* prefix, Failure show_failure) {
  const std::string diagnostic = boost::diagnostic_information(e);
  if (!diagnostic.empty()) BOOST_LOG_SEV(log::instance(), log::error) << prefix << diagnostic;
  const exception_param* param = error_param(e);
  if (!param || !frame) return;
  BOOST_LOG_SEV(log::instance(), log::error) << prefix << param->message << ", code " << param->code;
  std::wstring text;
  v.error_text(param->code, text);
  frame->post_call([text, show_failure](view_frame& f) {
    f.ShowBalloon(L"error", text);
    show_failure(f);
  });
}

}  // namespace

// ---- hot albums ----------------------------------------------------------

void hot_album_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_) return;
  if (kind == kind_hot_albums) {
    const auto container = frame_->container(list::hot_albums);
    add_items<album>(*frame_, records, container);
    frame_->LayoutHotAlbums();
    frame_->hot_album_page = 1;
    if (frame_->NeedsMoreItems(container) && frame_->hot_albums)
      ask_once(frame_->hot_album_page, [&] { return frame_->hot_albums->query_hot_albums(); });
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold(frame_->album_video_lock);
    const auto container = frame_->container(list::album_videos);
    add_items<video>(*frame_, records, container);
    frame_->album_video_page = 1;
    relayout(*frame_, container);
    if (frame_->NeedsMoreItems(container) && frame_->hot_albums) {
      album open;
      open.id = frame_->album_id;
      ask_once(frame_->album_video_page, [&] { return frame_->hot_albums->query_album_videos(open); });
    }
  }
}

void hot_album_view::show_item(const record& item, int kind) {
  if (!frame_ || !item) return;
  if (kind == kind_hot_albums) {
    if (const auto* record = dynamic_cast<const album*>(item.get()))
      frame_->AddAlbumItem(*record, frame_->container(list::hot_albums));
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold(frame_->album_video_lock);
    frame_->AddVideoItem(*item, frame_->container(list::album_videos));
  }
}

void hot_album_view::error(const exception_base& e) {
  report(*this, frame_, e, "hot_album_view::error--->", [](view_frame& f) { f.ShowAlbumFailure(1); });
}

// ---- newest recommendations ------------------------------------------------

void newest_recommand_view::show_list(const std::vector<record>& records, int) {
  if (!frame_ || records.empty()) return;
  const auto container = frame_->container(list::newest);
  add_items<video>(*frame_, records, container);
  frame_->newest_page = 1;
  relayout(*frame_, container);
  if (frame_->NeedsMoreItems(container) && frame_->newest)
    ask_once(frame_->newest_page, [&] { return frame_->newest->query_newest(); });
  frame_->newest_page_shown = 1;
}

void newest_recommand_view::show_item(const record& item, int) {
  if (frame_ && item) frame_->AddVideoItem(*item, frame_->container(list::newest));
}

void newest_recommand_view::error(const exception_base& e) {
  report(*this, frame_, e, "newest_recommand_view::error--->", [](view_frame& f) { f.ShowNewestFailure(1); });
}

// ---- search ----------------------------------------------------------------

namespace {

// The counts the last search reply gave, on the result tabs.
void show_search_counts(view_frame& frame) {
  if (!frame.search) return;
  int videos = 0, albums = 0, channels = 0;
  frame.search->page_counts(videos, albums, channels);
  frame.SetSearchCounts(videos, albums, channels);
}

}  // namespace

void search_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_) return;
  std::lock_guard<std::recursive_mutex> hold(frame_->search_lock);
  if ((kind == kind_video_search || kind == kind_album_search) && records.empty()) {
    // Nothing found (or the reply failed): the counts settle the search and
    // the list stays as it is; no further page is asked for this keyword
    // (the video flag stays clear until a new keyword).
    show_search_counts(*frame_);
    return;
  }
  if (kind == kind_video_search) {
    show_search_counts(*frame_);
    const auto container = frame_->container(list::video_results);
    add_items<video>(*frame_, records, container);
    frame_->video_result_page = 1;
    relayout(*frame_, container);
    if (frame_->NeedsMoreItems(container) && frame_->search) {
      frame_->search->search_videos(frame_->search_keyword);
      ++frame_->video_search_page;
    }
  } else if (kind == kind_album_search) {
    show_search_counts(*frame_);
    const auto container = frame_->container(list::album_results);
    add_items<album>(*frame_, records, container);
    relayout(*frame_, container);
    if (frame_->NeedsMoreItems(container) && frame_->search) {
      frame_->search->search_albums(frame_->search_keyword);
      ++frame_->album_search_page;
    }
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold_album(frame_->search_album_lock);
    const auto container = frame_->container(list::search_album_videos);
    add_items<video>(*frame_, records, container);
    frame_->found_album_page = 1;
    relayout(*frame_, container);
    if (frame_->NeedsMoreItems(container) && frame_->found_albums) {
      album open;
      open.id = frame_->found_album_id;
      ask_once(frame_->found_album_page, [&] { return frame_->found_albums->query_album_videos(open); });
    }
  }
}

// A failed search ends the loading too (logged as before): the tabs keep
// the last counts.
void search_view::error(const exception_base& e) {
  view::error(e);
  if (frame_) show_search_counts(*frame_);
}

void search_view::show_item(const record& item, int kind) {
  if (!frame_ || !item) return;
  std::lock_guard<std::recursive_mutex> hold(frame_->search_lock);
  if (kind == kind_video_search) {
    frame_->AddVideoItem(*item, frame_->container(list::video_results));
  } else if (kind == kind_album_search) {
    if (const auto* record = dynamic_cast<const album*>(item.get()))
      frame_->AddAlbumItem(*record, frame_->container(list::album_results));
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold_album(frame_->search_album_lock);
    frame_->AddVideoItem(*item, frame_->container(list::search_album_videos));
  }
}

}  // namespace qel
