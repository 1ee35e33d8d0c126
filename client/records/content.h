// qel::view::content: one of the user's comments as the messages view shows
// it, with the item (topic) it was written on. The base record carries the
// commenter's id in `id` and the item's address in `image`.
//
// Thread safety: a plain value; used by one thread at a time.
#pragma once

#include "client/records/video.h"

#include <string>

namespace qel {

class view::content : public view::video {
 public:
  content() = default;
  content(const content&) = default;
  content& operator=(const content&) = default;

  // UTF-8 texts.
  std::string text;         // the comment
  std::string pubdate;      // its publication time, as the site writes it
  std::string uname;        // the commenter's name
  std::string itemid;       // the id of the commented item
  std::string topic_title;  // the title of the commented item
};

}  // namespace qel
