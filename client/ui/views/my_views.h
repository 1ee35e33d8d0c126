// qel::my_videos_view: the user's published, pending and rejected videos, as
// items of the frame's three my-videos lists (under its my-videos lock), and
// the removal of a deleted video's row.
//
// qel::my_message_view: the user's comments, handed to the comment page as
// one comment document (the page inserts every field as text), and the
// message counts in the frame's labels.
//
// Thread safety: my_videos_view is called on the request thread (lists,
// pictures) and on the UI thread (remove_video); my_message_view on the
// thread of the comment controller (the UI thread). Frame operations of the
// UI thread are posted.
#pragma once

#include "client/records/content.h"
#include "client/ui/views/frame_view.h"
#include "client/ui/views/web_page.h"

namespace qel {

class my_videos_view : public frame_view, public video_row_remover {
 public:
  // Kind 8, 9 or 10: one item per video in that list; 9 and 10 show the
  // skin's pictures for pending and rejected videos. The page (with rows or
  // none) reaches the list on the UI thread (view_frame::page_came).
  void show_list(const std::vector<record>& records, int kind) override;
  // Kind 8: the item's picture has arrived.
  void show_item(const record& item, int kind) override;
  void error(const exception_base& e) override;
  // The balloon and the list's loading ended (view_frame::page_failed).
  void page_failed(const exception_base& e, int kind) override;
  // Removes the video's row from the published list (posted).
  void remove_video(const std::wstring& id) override;

  static void fill_row(const up_video& record, my_video_row& row);
};

// The counts of the system messages, as my_message_view::show_item takes them.
class message_counts : public view::video {
 public:
  int total = 0;
  int unread = 0;
};

class my_message_view : public frame_view {
 public:
  // Kind 13: the comments as a comment document, or "" when there are none.
  void show_list(const std::vector<record>& records, int kind) override;
  // A count record of the system messages: total and unread, in the labels.
  void show_item(const record& item, int kind) override;
  // The total of the user's comments, in its label.
  void set_count(int count) override;
  void error(const exception_base& e) override;

  // Hands the comment page the text through its script function "loadData"
  // (the frame's LoadComments), once no other script of the page runs; a
  // page without it shows nothing new. UI thread.
  void load_data(const std::wstring& text, platform::web::web_view* page);
  const CWebPage& web_page() const { return web_page_; }

  // The comment document of the records: one entry per comment, every text
  // in it as given (escaped as XML requires). Throws what the serializer
  // throws.
  static std::wstring comment_document(const std::vector<record>& records);

 private:
  CWebPage web_page_;
};

}  // namespace qel
