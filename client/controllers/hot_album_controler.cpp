/*
 * Two paged lists, the albums and the videos of one album, are registered with the base in the
 * constructor; the queries supply only address and body, and ask_next_page adds the paging keys.
 * videos_ keeps one paging position whatever the album id, so reset_album_videos must come before
 * a different album.
 */
#include "client/controllers/hot_album_controler.h"

#include "client/webapi/url_parser.h"

namespace qel {

hot_album_controler::hot_album_controler(server* server, view* view) : list_controler(server, view) {
  add_list(albums_, view::kind_hot_albums, L"hotalbum");
  add_list(videos_, view::kind_videos, L"videoinalbum");
}

bool hot_album_controler::query_hot_albums() {
  return ask_next_page(albums_, CUrlParser::instance()->hotalbum_url(),
                       L"client_id=9719575656&duration=week&format=xml");
}

bool hot_album_controler::query_album_videos(const view::album& album) {
  return ask_next_page(videos_, CUrlParser::instance()->albumvideo_url(),
                       L"client_id=9719575656&sort=asc&format=xml&albumid=" + album.id);
}

void hot_album_controler::reset_album_videos() { videos_.reset(); }

void hot_album_controler::reset_hot_albums() { albums_.reset(); }

}  // namespace qel
