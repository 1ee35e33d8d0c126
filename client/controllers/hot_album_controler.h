// qel::hot_album_controler: the site's hot albums and, one album at a time,
// the videos of an album, page by page (qel::list_controler does the showing
// and the pictures). Pictures go to the caches "hotalbum" and "videoinalbum".
//
// The main frame makes two: one for the hot-album view, and one for the
// search view, which uses only the album-video half to open an album found by
// a search. The hot-album list is paged through once per run, at most 26
// pages, unless reset_hot_albums starts it again (a reload after a failure);
// the album videos start again after reset_album_videos.
//
// View calls: show_list and show_item with kind 2 (albums) or 0 (videos of an
// album), error with any failure of a page request or a picture fetch.
//
// Thread safety: as qel::list_controler; reset_album_videos runs on the
// caller's thread.
#pragma once

#include "client/controllers/list_controler.h"
#include "client/records/video.h"
#include "client/webapi/album_parser.h"
#include "client/webapi/server_command.h"
#include "client/webapi/video_parser.h"

namespace qel {

class hot_album_controler : public list_controler {
 public:
  // Neither is owned; the view may be null.
  hot_album_controler(server* server, view* view);

  // Queues the request of the next page of hot albums; false, with nothing
  // sent, when there is none.
  bool query_hot_albums();
  // Queues the request of the next page of the album's videos; false when
  // there is none. The album's id is sent as the site gave it.
  bool query_album_videos(const view::album& album);
  // Forgets the album videos: the next query asks for page 1 again, and a
  // picture still on its way goes to no record.
  void reset_album_videos();
  // Forgets the hot albums the same way: the next query asks for page 1.
  void reset_hot_albums();

 private:
  server_command<albums_parser, album_parser, view::album> albums_;
  server_command<videos_parser, video_parser, view::video> videos_;
};

}  // namespace qel
