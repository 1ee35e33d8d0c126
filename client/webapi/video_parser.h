// The video list reply (the videos of an album, the newest recommendations):
// qel::videos_parser reads the reply, qel::video_parser one of its items into a
// qel::view::video.
//
// Both do their whole work in the constructor and never throw for a bad reply:
// what could not be read keeps its initial value (status false, counts 0, no
// items; the item's fields empty or 0).
//
// Thread safety: a reader is built on one thread and only read afterwards;
// copies share the items.
#pragma once

#include "client/records/video.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

namespace qel {

// One video: "uuid", "title", "thumbpath", "username", "playcount",
// "commentcount", "timespan" and "bitdefault".
class video_parser : public view::video {
 public:
  explicit video_parser(const std::string& fragment);
};

// The list reads no "currentpage" or "pagesize".
class videos_parser {
 public:
  explicit videos_parser(const std::string& reply);
  virtual ~videos_parser() = default;

  bool status = false;
  std::int32_t total = 0;
  std::int32_t totalpages = 0;
  std::list<boost::shared_ptr<video_parser>> items;
};

}  // namespace qel
