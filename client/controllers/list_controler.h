// qel::list_controler: the base of the paged list controllers (hot albums,
// newest recommendations, search, my videos). Each registers its lists
// (qel::server_command) with the view kind of their records and the cache
// folder of their pictures; the base then does what they all do:
//   a page arrives     -> show_list with the page, then the next picture;
//   an empty page      -> show_list with no records;
//   a page failed      -> page_failed with the list's kind;
//   a picture arrives  -> show_item with its record, then the next picture;
//   a picture failed   -> error on the view.
// Pictures are fetched one at a time per list, in record order, into the data
// folder's sub-folder of that list, which is emptied of the last run's
// pictures before the first one of this run (qel::empty_cache_folder_once).
// A list registered without a folder fetches no pictures. A null view skips
// every view call. Records reach the view as copies it may keep.
//
// Thread safety: ask_next_page runs on the caller's thread (the main frame's
// UI thread, which asks every page of its lists); the callbacks and the picture fetches run on the server's request thread, with
// the reporting list's lock held. Lists are registered in the constructor of
// the derived controller, before any request, and never change afterwards.
// The server must be destroyed (its thread joined) before the controller,
// since its queued work names the controller's lists.
#pragma once

#include "client/core/cache_folder.h"
#include "client/records/view.h"
#include "client/webapi/controler.h"
#include "client/webapi/http_command.h"
#include "client/webapi/server.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel {

class exception_base;

class list_controler : public controler {
 public:
  void on_results(command* from) override;
  void on_downloaded(command* from) override;
  void on_data_error(const data_error& error) override;
  void on_io_error(const io_error& error) override;
  // A page that failed or was refused: page_failed on the view, with its
  // list's kind.
  void on_page_failed(command* from, const exception_base& error) override;
  // A page without records: show_list with none, so the view knows the
  // reply came and its loading ends.
  void on_empty_page(command* from) override { show_empty_page(from); }

  // Queues the fetch of the first picture that list still waits for, unless
  // none waits or one is under way.
  void fetch_next_image(command* from);

 // The view the controller reports to (may be null).
  view* list_view() const { return view_; }

 protected:
  // Neither is owned; the view may be null.
  list_controler(server* server, view* view) : server_(server), view_(view) {}

  // Registers one of the controller's lists, and makes the controller its
  // owner. An empty folder: its pictures are never fetched.
  template <class List>
  void add_list(List& list, int kind, const std::wstring& folder) {
    list.set_owner(this);
    lane added;
    added.list = &list;
    added.kind = kind;
    added.folder = folder;
    added.show_page = [&list](view& to, int kind) { to.show_list(view::copies_of(list.results()), kind); };
    added.show_arrived = [&list](view& to, int kind) {
      if (const auto arrived = list.last_ready()) to.show_item(view::copy_of(*arrived), kind);
    };
    added.next_picture = [&list](std::wstring& url, std::wstring& local_path) { list.next_download(url, local_path); };
    lanes_.push_back(added);
  }

  // Queues a POST of `body` followed by the paging keys of the list's next
  // page; false, with nothing queued, when the list has no further page.
  template <class List>
  bool ask_next_page(List& list, const std::wstring& url, const std::wstring& body) {
    const std::wstring paging = list.page_query();
    if (paging.empty()) return false;
    std::unique_ptr<http_command> request(new http_command(&list));
    request->set_request(url, body + paging, L"POST");
    list.page_asked();
    server_->add_command(request.release());
    return true;
  }

  // The view's error, when there is a view.
  void report(const exception_base& error);
  // Shows the view a page without records of that list (show_list with
  // none), so it knows the reply came.
  void show_empty_page(command* from);

  server* const server_;
  view* const view_;

 private:
  struct lane {
    command* list = nullptr;
    int kind = 0;
    std::wstring folder;
    std::function<void(view&, int)> show_page;
    std::function<void(view&, int)> show_arrived;
    std::function<void(std::wstring&, std::wstring&)> next_picture;
  };

  // The registered list `from`, or null for a command of another.
  const lane* __lane_of(command* from) const;

  std::vector<lane> lanes_;
};

}  // namespace qel
