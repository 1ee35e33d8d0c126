#include "client/ui/views/content_views.h"

#include "client/controllers/search_controler.h"
#include "client/core/errors.h"
#include "client/core/log.h"

#include <boost/exception/diagnostic_information.hpp>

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

// The list's page was handled on this thread (its records added, or none
// came): the list hears it on the UI thread, with the generation read while
// the reply's command holds its lock.
void page_handled(view_frame& frame, list which, bool records) {
  frame.post_call([which, generation = frame.generation(which), records](view_frame& f) {
    f.page_came(which, generation, records, true);
  });
}

// Logs a content view's error (its diagnostic, and its record's message and
// code); with a record, `text` is the record code's balloon text. Whether
// there was a record.
bool log_error(const frame_view& v, const exception_base& e, const char* prefix, std::wstring& text) {
  const std::string diagnostic = boost::diagnostic_information(e);
  if (!diagnostic.empty()) BOOST_LOG_SEV(log::instance(), log::error) << prefix << diagnostic;
  const exception_param* param = error_param(e);
  if (!param) return false;
  BOOST_LOG_SEV(log::instance(), log::error) << prefix << param->message << ", code " << param->code;
  v.error_text(param->code, text);
  return true;
}

// A picture's failure: the log, with an error record its balloon.
void report(const frame_view& v, view_frame* frame, const exception_base& e, const char* prefix) {
  std::wstring text;
  if (!log_error(v, e, prefix, text) || !frame) return;
  frame->post_call([text](view_frame& f) { f.ShowBalloon(L"error", text); });
}

// A page of the list failed: logged here; on the UI thread, unless the list
// started over since, the balloon and the list's failure.
void report_page_failed(const frame_view& v, view_frame* frame, const exception_base& e, const char* prefix,
                        list which) {
  std::wstring text;
  const bool balloon = log_error(v, e, prefix, text);
  if (!frame) return;
  frame->post_call([which, generation = frame->generation(which), balloon, text](view_frame& f) {
    f.page_failed(which, generation, balloon, text);
  });
}

}  // namespace

// ---- hot albums ----------------------------------------------------------

// After a page the list hears it on the UI thread, which asks the next page
// while the list still wants more (view_frame::page_came).

void hot_album_view::show_list(const std::vector<record>& records, int kind) {
  if (!frame_) return;
  if (kind == kind_hot_albums) {
    const auto container = frame_->container(list::hot_albums);
    add_items<album>(*frame_, records, container);
    frame_->LayoutHotAlbums();
    page_handled(*frame_, list::hot_albums, !records.empty());
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold(frame_->album_video_lock);
    const auto container = frame_->container(list::album_videos);
    add_items<video>(*frame_, records, container);
    relayout(*frame_, container);
    page_handled(*frame_, list::album_videos, !records.empty());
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
void hot_album_view::error(const exception_base& e) { report(*this, frame_, e, "hot_album_view::error--->"); }

void hot_album_view::page_failed(const exception_base& e, int kind) {
  if (kind == kind_hot_albums)
    report_page_failed(*this, frame_, e, "hot_album_view::error--->", list::hot_albums);
  else if (kind == kind_videos)
    report_page_failed(*this, frame_, e, "hot_album_view::error--->", list::album_videos);
}

// ---- newest recommendations ------------------------------------------------

void newest_recommand_view::show_list(const std::vector<record>& records, int) {
  if (!frame_) return;
  const auto container = frame_->container(list::newest);
  add_items<video>(*frame_, records, container);
  relayout(*frame_, container);
  page_handled(*frame_, list::newest, !records.empty());
}

void newest_recommand_view::show_item(const record& item, int) {
  if (frame_ && item) frame_->AddVideoItem(*item, frame_->container(list::newest));
}

void newest_recommand_view::error(const exception_base& e) {
  report(*this, frame_, e, "newest_recommand_view::error--->");
}

void newest_recommand_view::page_failed(const exception_base& e, int) {
  report_page_failed(*this, frame_, e, "newest_recommand_view::error--->", list::newest);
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
  if (kind == kind_video_search || kind == kind_album_search) {
    // Every reply settles the counts; one without records (nothing found)
    // leaves the list as it is and asks no further page for the keyword.
    show_search_counts(*frame_);
    const list which = kind == kind_video_search ? list::video_results : list::album_results;
    const auto container = frame_->container(which);
    if (!records.empty()) {
      if (kind == kind_video_search)
        add_items<video>(*frame_, records, container);
      else
        add_items<album>(*frame_, records, container);
      relayout(*frame_, container);
    }
    page_handled(*frame_, which, !records.empty());
  } else if (kind == kind_videos) {
    std::lock_guard<std::recursive_mutex> hold_album(frame_->search_album_lock);
    const auto container = frame_->container(list::search_album_videos);
    add_items<video>(*frame_, records, container);
    relayout(*frame_, container);
    page_handled(*frame_, list::search_album_videos, !records.empty());
  }
}

// A picture that could not be fetched: logged as before.
void search_view::error(const exception_base& e) { view::error(e); }

// A failed search says so (the balloon and the failure text) and is marked
// failed, so that searching its keyword again asks the site again. The
// counts stay as the last reply gave them.
void search_view::page_failed(const exception_base& e, int kind) {
  if (kind == kind_videos)
    report_page_failed(*this, frame_, e, "search_view::error--->", list::search_album_videos);
  else if (kind == kind_video_search)
    report_page_failed(*this, frame_, e, "search_view::error--->", list::video_results);
  else if (kind == kind_album_search)
    report_page_failed(*this, frame_, e, "search_view::error--->", list::album_results);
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
