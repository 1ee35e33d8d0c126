/*
 * Ties one paged list to its picture folder and request address; each query_newest call asks for
 * the page after the last one, until reset_newest starts again.
 */
#include "client/controllers/newest_recommand_controler.h"

#include "client/webapi/url_parser.h"

namespace qel {

newest_recommand_controler::newest_recommand_controler(server* server, view* view) : list_controler(server, view) {
  add_list(videos_, view::kind_videos, L"newest_recommand");
}

bool newest_recommand_controler::query_newest() {
  return ask_next_page(videos_, CUrlParser::instance()->todayrecommand_url(),
                       L"client_id=9719575656&sort=desc&format=xml");
}

void newest_recommand_controler::reset_newest() { videos_.reset(); }

}  // namespace qel
