// qel::newest_recommand_controler: the site's newest recommended videos, page
// by page, for the start page (qel::list_controler does the showing and the
// pictures). Pictures go to the cache "newest_recommand". The list is paged
// through once per run, at most 26 pages.
//
// View calls: show_list and show_item with kind 0, error with any failure of
// a page request or a picture fetch.
//
// Thread safety: as qel::list_controler.
#pragma once

#include "client/controllers/list_controler.h"
#include "client/records/video.h"
#include "client/webapi/server_command.h"
#include "client/webapi/video_parser.h"

namespace qel {

class newest_recommand_controler : public list_controler {
 public:
  // Neither is owned; the view may be null.
  newest_recommand_controler(server* server, view* view);

  // Queues the request of the next page; false, with nothing sent, when there
  // is none.
  bool query_newest();
  // Forgets the pages read: the next query asks for page 1 (a reload after
  // a failure).
  void reset_newest();

 private:
  server_command<videos_parser, video_parser, view::video> videos_;
};

}  // namespace qel
