// qel::hot_album_view, qel::newest_recommand_view and qel::search_view: the
// views of the list controllers. Each page builds its items in the frame's
// containers on the caller's thread (the request thread), marks the page as
// shown, and, when the container still asks for more, asks its controller for
// the next page at once; the list's loading hint and failure follow on the UI
// thread. A page that failed ends the loading, shows the list's panel (or the
// search's failure text) and gives the list's page flag back. A record whose
// picture arrived updates its item.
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
  // A picture's failure: logs and shows the balloon with the code's text.
  void error(const exception_base& e) override;
  // A page's failure: the balloon too, the list's loading ends, its reload
  // panel shows and its page flag comes back.
  void page_failed(const exception_base& e, int kind) override;
};

class newest_recommand_view : public frame_view {
 public:
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
  void page_failed(const exception_base& e, int kind) override;
};

class search_view : public frame_view {
 public:
  // Kind 1: found videos; kind 3: found albums; kind 0: videos of a found
  // album. The video and album searches use the frame's keyword and page
  // counters.
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
  // A failed search: the balloon, the failure text in place of the loading
  // hint, and the search marked failed, so that its keyword searched again
  // starts again; a found album's videos as the hot album view's.
  void page_failed(const exception_base& e, int kind) override;
};

}  // namespace qel
