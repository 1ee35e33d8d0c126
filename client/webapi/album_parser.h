// The hot-album list reply: qel::albums_parser reads the reply, qel::album_parser
// one of its items into a qel::view::album.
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

// One album: "albumid", "name", "imgurl", "username", "playcount",
// "commentcount" and "videocount"; an album has no time span or quality.
class album_parser : public view::album {
 public:
  explicit album_parser(const std::string& fragment);
};

class albums_parser {
 public:
  explicit albums_parser(const std::string& reply);
  virtual ~albums_parser() = default;

  bool status = false;
  std::int32_t total = 0;
  std::int32_t totalpages = 0;
  std::int32_t currentpage = 0;
  std::int32_t pagesize = 0;
  std::list<boost::shared_ptr<album_parser>> items;
};

}  // namespace qel
