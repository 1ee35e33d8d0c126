/*
 * Fills an up_video record from one item of the my-videos reply, replacing the values of an
 * earlier item; members not assigned here keep what they held.
 */
#include "client/controllers/up_video.h"

#include <algorithm>

namespace qel {

namespace {

// The site's counts are never negative; a reply that says so counts 0.
std::uint32_t count_of(std::int32_t value) { return static_cast<std::uint32_t>(std::max<std::int32_t>(value, 0)); }

}  // namespace

view::up_video& view::up_video::operator=(const my_videos_parser::my_video_parser& item) {
  id = item.uuid;
  title = item.title;
  image = item.thumbpath;
  user_name = item.username;
  // Clamped before the cast to unsigned: -1 becomes 0, where a plain cast would give 4294967295.
  play_count = count_of(item.playcount);
  comment_count = count_of(item.commentcount);
  timespan = count_of(item.timespan);
  bitdefault = item.bitdefault;
  uploadtime = item.uploadtime;
  description = item.description;
  tags = item.tags;
  categoryid = item.categoryid;
  privacy = item.privacy;
  isoriginal = item.isoriginal;
  return *this;
}

}  // namespace qel
