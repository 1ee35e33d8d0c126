// qel::play_videos_parser: the play-information reply of one video
// (qel::server::query_play_item) read into the video's fields and its three
// stream lists, from which the player controller writes the play list.
//
// The whole reading happens in the constructor, which never throws for a bad
// reply: what could not be read keeps its initial value (texts empty, numbers
// 0, flags false, lists empty). A false status, or a reply without "data" or
// its "item", leaves everything but the status so; three empty lists mean the
// video has no play list.
//
// Fields are named after the elements that fill them. Flags are true exactly
// for the texts "success", "true" and "TRUE"; numbers are read as the user's
// locale writes them, and text that holds no number leaves them at 0.
//
// Thread safety: built on one thread and only read afterwards; copies share
// the stream items.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

namespace qel {

class play_videos_parser {
 public:
  // One stream segment of a list: its "url" and its "duration" in seconds.
  class player_video_parser {
   public:
    explicit player_video_parser(const std::string& fragment);
    virtual ~player_video_parser() = default;

    std::wstring url;
    std::int32_t duration = 0;
  };
  using stream_list = std::list<boost::shared_ptr<player_video_parser>>;

  explicit play_videos_parser(const std::string& reply);
  virtual ~play_videos_parser() = default;

  bool status = false;
  std::wstring videoId;
  std::wstring title;
  std::wstring imagePath;
  std::int32_t timeSpan = 0;
  std::wstring uploadTime;
  std::wstring userId;
  std::wstring videoDetailInfo;
  std::wstring videoTags;
  std::wstring inner_code;
  std::wstring outer_code;
  std::int32_t categoryId = 0;
  std::int32_t displayOrder = 0;
  std::wstring downloadURL;
  std::wstring isthreedmode;  // kept as the reply writes it
  std::int32_t playCount = 0;
  std::int32_t commentCount = 0;
  bool isRated = false;
  bool isDigged = false;
  std::int32_t upCount = 0;
  std::int32_t downCount = 0;
  std::int32_t rateCount = 0;
  std::int32_t rate = 0;
  std::int32_t hasPriority = 0;
  std::wstring relation;
  bool isFavorited = false;
  std::wstring headPic;
  std::wstring userName;
  std::wstring userVideo;
  std::wstring ip;
  std::wstring watchUserId;
  bool isLogin = false;
  stream_list videoListSHD;  // super-high definition
  stream_list videoListHD;   // high definition
  stream_list videoList;     // standard definition
};

}  // namespace qel
