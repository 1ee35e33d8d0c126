// qel::my_message_controler: the comments the signed-in user has written on
// the site, one page of 20 at a time, for the my-messages view. Unlike the
// list controllers it calls the web API synchronously, on the caller's
// thread, and fetches no pictures.
//
// Paging: get_my_comment asks for the current page (1 at first); next_page
// moves to the following page and asks for it while it is within the page
// count of the last reply (total / 20 + 1). Once past the page count,
// nothing more is asked for until reset_pages (the frame calls it before the
// comments page is opened again); a page that failed was not read, so the
// next next_page asks for it again.
//
// View calls, after each page read: set_count with the reply's total, then
// show_list with the page's comments (kind 13), as copies the view may keep;
// the topics of the reply are not passed on. A failed request (transport)
// is logged and the view's error shows it; the comments kept from the last
// page stay. A null view is never called.
//
// Thread safety: none of its own; call it from one thread (the UI thread),
// which it blocks for the time of the request.
#pragma once

#include "client/records/content.h"
#include "client/webapi/controler.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace qel {

class server;
class user;

class my_message_controler : public controler {
 public:
  // Neither is owned; the view may be null.
  my_message_controler(server* server, view* view);

  // Reads the current page of the user's comments (the sign-in name is the
  // site's key for them) and hands it to the view.
  void get_my_comment(const user& signed_in);
  // Moves to the next page and reads it, when it is within the page count;
  // whether it asked for it.
  bool next_page(const user& signed_in);

  // Back to the start: page 1, page count 1, no comments kept.
  void reset_pages() {
    page_ = 1;
    page_count_ = 1;
    comments_.clear();
  }

  // The current page (1 at first) and the page count of the last reply (1
  // before any): the comment page asks for more while page() < page_count().
  int page() const { return page_; }
  int page_count() const { return page_count_; }

  // No queued work: these are never called.
  void on_results(command*) override {}
  void on_downloaded(command*) override {}
  // A failed request: logged, then the view's error.
  void on_io_error(const io_error& error) override;

 private:
  // Reads the current page; false when its request failed.
  bool __read_page(const user& signed_in);

  server* server_;
  view* view_;
  int page_count_ = 1;
  int page_ = 1;
  std::vector<boost::shared_ptr<const view::content>> comments_;  // the last page read
};

}  // namespace qel
