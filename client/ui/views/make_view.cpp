/*
 * Turns a kind number into a new view held through its base class, so callers need none of the
 * concrete view headers; an unlisted number yields null, which a caller must check.
 */
#include "client/ui/views/make_view.h"

#include "client/ui/views/content_views.h"
#include "client/ui/views/my_views.h"
#include "client/ui/views/transfer_views.h"

namespace qel {

std::unique_ptr<frame_view> make_view(int kind) {
  switch (kind) {
    case 1: return std::make_unique<search_view>();
    case 2: return std::make_unique<upload_view>();
    case 3: return std::make_unique<hot_album_view>();
    case 4: return std::make_unique<my_videos_view>();
    case 5: return std::make_unique<newest_recommand_view>();
    case 6: return std::make_unique<download_view>();
    case 7: return std::make_unique<my_message_view>();
    default: return nullptr;
  }
}

}  // namespace qel
