// qel::hot_album_view, qel::newest_recommand_view and qel::search_view: the
// views of the list controllers. Each page builds its items in the frame's
// containers on the caller's thread (the request thread), marks the page as
// shown, and, when the container still asks for more, asks its controller for
// the next page at once. A record whose picture arrived updates its item.
//
// Locks: the album videos under the frame's album-video lock; the whole
// search view call under the search lock, the videos of a found album also
// under the search-album lock.
//
// Thread safety: called on the request thread (see qel::view_frame for the
// lock order).
#pragma once

#include "client/ui/views/frame_view.h"

namespace qel {

class hot_album_view : public frame_view {
 public:
  // Kind 2: albums; kind 0: videos of the open album.
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  // Logs, shows the balloon with the code's text and the album page's failure.
  void error(const exception_base& e) override;
};

class newest_recommand_view : public frame_view {
 public:
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
};

class search_view : public frame_view {
 public:
  // Kind 1: found videos; kind 3: found albums; kind 0: videos of a found
  // album. The video and album searches use the frame's keyword and page
  // counters.
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
};

}  // namespace qel
