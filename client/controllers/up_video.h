// qel::view::up_video: one of the videos the signed-in user has published, as
// the my-videos view shows it and the edit dialog changes it. The base record
// holds the video's uuid (`id`), title, picture (`image`: its address, then
// the cached file), uploader, counts, duration and default quality.
//
// A record is filled from one item of the my-videos reply by assigning the
// item: fourteen of its values are kept, the others (play links, uploader's
// id, page and picture, category name, approval state and the favourite and
// vote counts) are not.
//
// Thread safety: a plain value; used by one thread at a time.
#pragma once

#include "client/records/video.h"
#include "client/webapi/my_videos_parser.h"

#include <string>

namespace qel {

class view::up_video : public view::video {
 public:
  up_video() = default;
  up_video(const up_video&) = default;
  up_video& operator=(const up_video&) = default;

  up_video& operator=(const my_videos_parser::my_video_parser& item);

  std::wstring uploadtime;
  std::wstring description;
  std::wstring tags;
  int categoryid = 0;
  std::wstring privacy;  // "public", "friend_only" or "self_only"
  int isoriginal = 0;
};

}  // namespace qel
