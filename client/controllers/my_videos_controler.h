// qel::my_videos_controler: the videos the signed-in user has published.
// Three paged lists (qel::list_controler does the showing and the pictures):
// all videos (kind 8, pictures into the cache "myvideo"), videos waiting for
// approval (kind 9) and rejected videos (kind 10), whose pictures are never
// fetched. Besides, the change of one video's title and description and the
// deletion of videos, as synchronous calls on the caller's thread to the
// site's API host over https.
//
// A change sends the record's own category, tags, privacy and original flag
// (the site's defaults, category 105, tags "mytags", privacy "public", only
// where the record holds none), so an edit of the title keeps the rest. A
// change or deletion succeeded when the reply's status says so
// (qel::is_success_status), or, for a reply without a status, when it holds
// "success".
//
// The site pages by number only: a deleted video moves the videos after it
// up by one page place, so each list that had read it asks again for the
// page the first video not yet shown is now on, and shows only what it had
// not shown (qel::server_command::record_removed).
//
// View calls: show_list (kind 8, 9, 10), show_item (kind 8), error with any
// failure of a page request or a picture fetch (data errors are ignored), and
// the row removal of a deleted video (qel::video_row_remover, when the view
// has one). A null view is never called.
//
// Thread safety: query_my_videos, clear_cache, update_video, delete_video and
// delete_videos run on the caller's thread (the UI thread); the list
// callbacks and the pictures on the server's request thread; published_video
// on any thread. The changes use
// the server's session for synchronous calls.
#pragma once

#include "client/controllers/list_controler.h"
#include "client/controllers/up_video.h"
#include "client/webapi/my_videos_parser.h"
#include "client/webapi/server_command.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qel {

class user;

class my_videos_controler : public list_controler {
 public:
  // None is owned; the view may be null. The user's token and id are read at
  // each change and deletion.
  my_videos_controler(server* server, view* view, user* signed_in);

  // Queues the request of the next page of list 8 (all), 9 (waiting for
  // approval) or 10 (rejected) with the given user's access token; any other
  // kind, or a list without a further page, queues nothing. Whether it
  // queued one.
  bool query_my_videos(const user& signed_in, int kind);
  // Every list back to its first page; the page requests under way are
  // dropped (their replies reach no view).
  void clear_cache();

  // The record of a published video (list 8) as the site last sent it, by
  // its id; null when no page since the last clear_cache held it. Any
  // thread.
  boost::shared_ptr<const view::up_video> published_video(const std::wstring& id) const;

  // Sends the record's title and description (and what else it holds, see
  // above); true when the site says it succeeded, and then published_video
  // holds the record as sent. Throws qel::io_error when the request fails.
  bool update_video(const view::up_video& video);
  // Deletes the video on the site and, when that succeeded, its row in the
  // view; a refusal is logged. Throws qel::io_error when the request fails.
  void delete_video(const view::up_video& video);
  // delete_video for each record in order (null entries are skipped); their
  // number. The first failing request ends it with its qel::io_error.
  std::size_t delete_videos(const std::vector<boost::shared_ptr<const view::up_video>>& videos);

  // A page of the waiting or the rejected list drops the records of the other
  // one that still wait for a picture.
  void on_results(command* from) override;
  void on_data_error(const data_error&) override {}

 private:
  using video_list = server_command<my_videos_parser, my_videos_parser::my_video_parser, view::up_video>;

  // One POST to the API host over https, on this thread; the reply's text.
  std::string __post(const std::wstring& path, const std::wstring& body);

  user* user_;
  // The published videos of the pages read, by id, so that a change sends
  // what the dialog does not show (category, tags, privacy) unchanged.
  mutable std::mutex known_lock_;
  std::map<std::wstring, boost::shared_ptr<const view::up_video>> known_;
  video_list all_;
  video_list pending_;
  video_list rejected_;
};

}  // namespace qel
