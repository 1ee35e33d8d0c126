// qel::hot_album_view, qel::newest_recommand_view and qel::search_view: the
// views of the list controllers. Each page builds its items in the frame's
// containers on the caller's thread (the request thread), then hands the page
// to its list on the UI thread (view_frame::page_came), which asks the next
// page while the list still wants more. A page that failed is handed there
// too (view_frame::page_failed: the balloon, the list's panel or the
// search's failure text). Both carry the list's generation, so a reply or
// failure of a list that started over since changes nothing. A record whose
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
  // A page's failure: the balloon too, the list's loading ends and its
  // reload panel shows (on the UI thread, for the list's generation).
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
  // album. Every search reply sets the result counts.
  void show_list(const std::vector<record>& records, int kind) override;
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
  // A failed search: the balloon, the failure text in place of the loading
  // hint, and the search marked failed, so that its keyword searched again
  // starts again; a found album's videos as the hot album view's.
  void page_failed(const exception_base& e, int kind) override;
};

}  // namespace qel
