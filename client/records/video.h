// qel::view::video and qel::view::album: the records of one video and one album
// of a list, filled by the list readers and handed to the views. Once its image
// has been fetched, a record's `image` holds the local path of the cached file
// instead of the image URL.
//
// Thread safety: plain values; a record is used by one thread at a time.
#pragma once

#include "client/records/view.h"

#include <cstdint>
#include <string>

namespace qel {

class view::video {
 public:
  video() = default;
  video(const video&) = default;
  video& operator=(const video&) = default;
  virtual ~video() = default;

  std::wstring id;     // the video's "uuid" or the album's "albumid"
  std::wstring title;  // title or album name
  std::wstring image;  // image URL, or the cached file once fetched
  std::wstring user_name;
  std::uint32_t play_count = 0;
  std::uint32_t comment_count = 0;
  std::uint32_t timespan = 0;  // duration in seconds
  std::wstring bitdefault;     // default quality: "Hd", "Sd", "shd" or empty
};

class view::album : public view::video {
 public:
  album() = default;
  album(const album&) = default;
  album& operator=(const album&) = default;

  std::uint32_t video_count = 0;
};

}  // namespace qel
