#include "client/ui/views/content_views.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/core/errors.h"
#include "client/core/log.h"

#include <boost/exception/diagnostic_information.hpp>

#include <atomic>
#include <functional>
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

void relayout(view_frame& frame, platform::skin::control container) {
  const platform::ui::rect where = container.get_rect();
  frame.RelayoutList(container, where.width(), where.height());
}

// The list's page was handled (its records added, or none came): its
// failure is over, and it still loads when it asked for the next page.
void page_handled(view_frame& frame, list which, bool asked_more) {
  frame.post_call([which, asked_more](view_frame& f) {
    f.ShowListFailure(which, 0);
    f.ShowListLoading(which, asked_more);
  });
}

// The content views' error: the log, with an error record its balloon, then
// `after` on the UI thread.
void report(const frame_view& v, view_frame* frame, const exception_base& e, const char* prefix,
            std::function<void(view_frame&)> after) {
  const std::string diagnostic = boost::diagnostic_information(e);
  if (!diagnostic.empty()) BOOST_LOG_SEV(log::instance(), log::error) << prefix << diagnostic;
  if (!frame) return;
  const exception_param* param = error_param(e);
  std::wstring text;
  if (param) {
    BOOST_LOG_SEV(log::instance(), log::error) << prefix << param->message << ", code " << param->code;
    v.error_text(param->code, text);
  }
  frame->post_call([text, has_text = param != nullptr, after](view_frame& f) {
    if (has_text) f.ShowBalloon(L"error", text);
    if (after) after(f);
  });
}

// A page of the list failed: its loading ends, its panel or failure text
// shows, and then its flag (taken when the page was asked) comes back, so
// the list may ask for the page again.
void report_page_failed(const frame_view& v, view_frame* frame, const exception_base& e, const char* prefix,
                        list which, std::atomic<int> view_frame::*flag) {
  report(v, frame, e, prefix, [which, flag](view_frame& f) {
    f.ShowListLoading(which, false);
    f.ShowListFailure(which, 1);
    if (flag) view_frame::page_answered(f.*flag);
  });
}

}  // namespace

// ---- hot albums ----------------------------------------------------------

// After a page, each list gives its flag back once (page_answered) and asks
// its next page by taking it again (view_frame::ask_page), so a scroll on the
// UI thread that takes it first asks instead, never both. A page without
// records asks for no next one here (a scroll still may): an empty list would
// otherwise be asked page after page.

void hot_album_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_) return;
  if (kind == kind_hot_albums) {
    const auto container = frame_->container(list::hot_albums);
    add_items<album>(*frame_, records, container);
    frame_->LayoutHotAlbums();
    view_frame::page_answered(frame_->hot_album_page);
    bool asked = false;
    if (!records.empty() && frame_->NeedsMoreItems(container) && frame_->hot_albums)
      asked = view_frame::ask_page(frame_->hot_album_page, [&] { return frame_->hot_albums->query_hot_albums(); });
    page_handled(*frame_, list::hot_albums, asked);
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold(frame_->album_video_lock);
    const auto container = frame_->container(list::album_videos);
    add_items<video>(*frame_, records, container);
    relayout(*frame_, container);
    view_frame::page_answered(frame_->album_video_page);
    bool asked = false;
    if (!records.empty() && frame_->NeedsMoreItems(container) && frame_->hot_albums) {
      album open;
      open.id = frame_->album_id;
      asked = view_frame::ask_page(frame_->album_video_page, [&] { return frame_->hot_albums->query_album_videos(open); });
    }
    page_handled(*frame_, list::album_videos, asked);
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

// A picture that could not be fetched: the log and the balloon; the list
// stays.
void hot_album_view::error(const exception_base& e) { report(*this, frame_, e, "hot_album_view::error--->", nullptr); }

void hot_album_view::page_failed(const exception_base& e, int kind) {
  if (kind == kind_hot_albums)
    report_page_failed(*this, frame_, e, "hot_album_view::error--->", list::hot_albums, &view_frame::hot_album_page);
  else if (kind == kind_videos)
    report_page_failed(*this, frame_, e, "hot_album_view::error--->", list::album_videos,
                       &view_frame::album_video_page);
}

// ---- newest recommendations ------------------------------------------------

void newest_recommand_view::show_list(const std::vector<record>& records, int) {
  if (!frame_) return;
  const auto container = frame_->container(list::newest);
  add_items<video>(*frame_, records, container);
  relayout(*frame_, container);
  view_frame::page_answered(frame_->newest_page);
  bool asked = false;
  if (!records.empty() && frame_->NeedsMoreItems(container) && frame_->newest)
    asked = view_frame::ask_page(frame_->newest_page, [&] { return frame_->newest->query_newest(); });
  if (!records.empty()) frame_->newest_page_shown = 1;
  page_handled(*frame_, list::newest, asked);
}

void newest_recommand_view::show_item(const record& item, int) {
  if (frame_ && item) frame_->AddVideoItem(*item, frame_->container(list::newest));
}

void newest_recommand_view::error(const exception_base& e) {
  report(*this, frame_, e, "newest_recommand_view::error--->", nullptr);
}

void newest_recommand_view::page_failed(const exception_base& e, int) {
  report_page_failed(*this, frame_, e, "newest_recommand_view::error--->", list::newest, &view_frame::newest_page);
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
    // Nothing found: the counts settle the search and the list stays as it
    // is; the list has ended, so no further page is asked for the keyword.
    show_search_counts(*frame_);
    view_frame::page_answered(kind == kind_video_search ? frame_->video_result_page : frame_->album_result_page);
    page_handled(*frame_, kind == kind_video_search ? list::video_results : list::album_results, false);
    return;
  }
  if (kind == kind_video_search) {
    show_search_counts(*frame_);
    const auto container = frame_->container(list::video_results);
    add_items<video>(*frame_, records, container);
    relayout(*frame_, container);
    view_frame::page_answered(frame_->video_result_page);
    bool asked = false;
    if (frame_->NeedsMoreItems(container) && frame_->search) {
      asked = view_frame::ask_page(frame_->video_result_page,
                       [&] { return frame_->search->search_videos(frame_->search_keyword); });
      if (asked) ++frame_->video_search_page;
    }
    page_handled(*frame_, list::video_results, asked);
  } else if (kind == kind_album_search) {
    show_search_counts(*frame_);
    const auto container = frame_->container(list::album_results);
    add_items<album>(*frame_, records, container);
    relayout(*frame_, container);
    view_frame::page_answered(frame_->album_result_page);
    bool asked = false;
    if (frame_->NeedsMoreItems(container) && frame_->search) {
      asked = view_frame::ask_page(frame_->album_result_page,
                       [&] { return frame_->search->search_albums(frame_->search_keyword); });
      if (asked) ++frame_->album_search_page;
    }
    page_handled(*frame_, list::album_results, asked);
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold_album(frame_->search_album_lock);
    const auto container = frame_->container(list::search_album_videos);
    add_items<video>(*frame_, records, container);
    relayout(*frame_, container);
    view_frame::page_answered(frame_->found_album_page);
    bool asked = false;
    if (!records.empty() && frame_->NeedsMoreItems(container) && frame_->found_albums) {
      album open;
      open.id = frame_->found_album_id;
      asked = view_frame::ask_page(frame_->found_album_page, [&] { return frame_->found_albums->query_album_videos(open); });
    }
    page_handled(*frame_, list::search_album_videos, asked);
  }
}

// A picture that could not be fetched: logged as before.
void search_view::error(const exception_base& e) { view::error(e); }

// A failed search says so (the balloon and the failure text) and is marked
// failed, so that searching its keyword again asks the site again. The
// counts stay as the last reply gave them.
void search_view::page_failed(const exception_base& e, int kind) {
  if (!frame_) return;
  if (kind == kind_videos) {
    report_page_failed(*this, frame_, e, "search_view::error--->", list::search_album_videos,
                       &view_frame::found_album_page);
    return;
  }
  if (kind != kind_video_search && kind != kind_album_search) return;
  {
    std::lock_guard<std::recursive_mutex> hold(frame_->search_lock);
    frame_->search_failed = true;
  }
  const bool videos = kind == kind_video_search;
  report_page_failed(*this, frame_, e, "search_view::error--->", videos ? list::video_results : list::album_results,
                     videos ? &view_frame::video_result_page : &view_frame::album_result_page);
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
