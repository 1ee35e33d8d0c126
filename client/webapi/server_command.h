// qel::server_command<Parser, Item, View>: the paged list command. It asks for
// one page after another, turns each reply into View records with its Parser,
// and hands the records one at a time to the fetching of their images into a
// cache folder, reporting each step to its owner controller.
//
// Parser is a list reader built from the reply text, offering `totalpages` and
// `items` (shared pointers to Item); Item is its item reader, assignable to a
// View; View is qel::view::video or qel::view::album, or a record like them.
//
// Records: `pending` holds the records whose image has not arrived, in reply
// order (earlier pages first); `ready` the records whose image is in the cache,
// in arrival order, with `image` holding the cached file; the page records are
// those of the last page. Every record is handed out as a shared pointer to a
// constant record, so it stays valid however long its holder keeps it.
//
// Image chain: next_download names the first pending record's image and its
// cache file; once the file is fetched, on_downloaded moves that record to
// ready. At most one fetch is under way: while a named file has neither
// arrived nor failed, next_download names nothing, so a page arriving during
// a chain joins it instead of starting a second one. A file named by
// next_download always goes to the record it was named for; when that record
// was dropped by reset or clear_pending, the file is ignored, and the fetch
// no longer counts as under way, so the next page starts a new chain.
//
// Thread safety: one recursive mutex makes every operation atomic. It is held
// while the owner is called back, so the owner may call into the command from
// its callbacks. execute, on_downloaded and the error slots run on the
// server's request thread; the others on any thread.
#pragma once

#include "client/core/errors.h"
#include "client/webapi/controler.h"
#include "client/webapi/image_cache.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qel {

template <class Parser, class Item, class View>
class server_command : public controler::command {
 public:
  using record = boost::shared_ptr<const View>;
  // Reads three numbers of a reply for the owner's on_page_info.
  using page_info_function = void (*)(const Parser& parser, int& first, int& second, int& third);

  explicit server_command(page_info_function page_info = nullptr) : page_info_(page_info) {}

  void set_owner(controler* owner) {
    lock_type hold(lock_);
    owner_ = owner;
  }

  // The paging keys of the next request ("&pagenum=N&pagesize=20"), or the
  // empty string when no further page is to be asked for: after the last page
  // of the last reply, after an empty page that was the last (nothing found),
  // and after 26 pages in any case. A page that failed or was refused was not
  // read: it is asked again.
  std::wstring page_query() {
    lock_type hold(lock_);
    const int read = __pages_read();
    if (ended_ || read == total_pages_ || read > 25) return std::wstring();
    removed_when_asked_ = removed_;
    return L"&pagenum=" + std::to_wstring(read + 1) + L"&pagesize=" + std::to_wstring(page_size_);
  }

  // The record of that id has gone from the site (the user deleted it).
  // When it was on a page read, the records after it moved up by one, the
  // first of the next page onto the last page read: the next request asks
  // again for the page that now holds the first record not yet read, and
  // only its records not read before become results. A record still
  // waiting for its image waits no more: a picture arriving for it after the
  // removal would show it again. Whether it was read.
  bool record_removed(const std::wstring& id) {
    lock_type hold(lock_);
    if (read_ids_.erase(id) == 0) return false;
    const auto gone = [&id](const record& r) { return r && r->id == id; };
    pending_.remove_if(gone);
    page_records_.erase(std::remove_if(page_records_.begin(), page_records_.end(), gone), page_records_.end());
    for (auto& flight : in_flight_)
      if (gone(flight.second)) flight.second.reset();
    ++removed_;
    moved_ = true;
    return true;
  }

  // A page request of this list has been queued (after page_query gave its
  // keys): its reply or failure is awaited.
  void page_asked() {
    lock_type hold(lock_);
    ++under_way_;
  }

  void execute(const std::string& reply) override {
    lock_type hold(lock_);
    counted_ = false;
    if (!__answered()) return;
    counted_ = true;  // a failure thrown while reading is this reply's
    __read_page(reply);
    counted_ = false;
  }

  // Prepares the next image fetch: on entry local_path names the cache
  // sub-folder ("\hotalbum"); on return url holds the first pending record's
  // image URL and local_path the file to write. Both are left as they were
  // when nothing is pending or a fetch of a pending record is under way.
  // Records without an image URL have nothing to fetch: they leave the
  // pending records here. Throws boost::filesystem::filesystem_error when the
  // folder cannot be made.
  void next_download(std::wstring& url, std::wstring& local_path) {
    lock_type hold(lock_);
    while (!pending_.empty() && pending_.front()->image.empty()) pending_.pop_front();
    if (pending_.empty() || fetch_under_way()) return;
    const std::wstring file = image_cache_file(local_path, pending_.front()->image);
    url = pending_.front()->image;
    local_path = file;
    in_flight_[file] = pending_.front();
  }

  // An image has been fetched into local_path: the first pending record moves
  // to ready with its image set to the file, and the owner is told. A file
  // that next_download did not name is taken when it has the image URL's
  // extension; otherwise nothing changes.
  void on_downloaded(const std::wstring& local_path) override {
    lock_type hold(lock_);
    const auto flight = in_flight_.find(local_path);
    if (flight != in_flight_.end()) {
      const record named = flight->second;
      in_flight_.erase(flight);
      // Its record was dropped, or arrived through a file not named for it.
      if (pending_.empty() || named != pending_.front()) return;
    } else if (pending_.empty() ||
               local_path.find(image_extension(pending_.front()->image)) == std::wstring::npos) {
      return;
    }
    const auto arrived = boost::make_shared<View>(*pending_.front());
    arrived->image = local_path;
    ready_.push_back(arrived);
    pending_.pop_front();
    if (owner_) owner_->on_downloaded(this);
  }

  // The fetch of local_path failed: it is no longer under way, and the owner
  // hears of the error. Its record stays first in line for the next chain.
  void on_fetch_failed(const std::wstring& local_path, const io_error& error) override {
    lock_type hold(lock_);
    in_flight_.erase(local_path);
    if (owner_) owner_->on_io_error(error);
  }

  // The page request failed (a picture's failure comes to on_fetch_failed).
  void on_data_error(const data_error& error) override {
    lock_type hold(lock_);
    if (__failed() && owner_) owner_->on_page_failed(this, error);
  }

  void on_io_error(const io_error& error) override {
    lock_type hold(lock_);
    if (__failed() && owner_) owner_->on_page_failed(this, error);
  }

  // The records of the last page, in reply order; empty after reset or
  // clear_pending.
  std::vector<record> results() {
    lock_type hold(lock_);
    return page_records_;
  }

  // The record whose image arrived last, or null when none has.
  record last_ready() {
    lock_type hold(lock_);
    return ready_.empty() ? record() : ready_.back();
  }

  // Back to the start: no records, total pages 1, page index 0, page size 20.
  // The page requests under way are dropped: their replies and failures
  // reach nobody and change nothing.
  void reset() {
    lock_type hold(lock_);
    dropped_ = under_way_;
    ended_ = false;
    ready_.clear();
    clear_pending();
    total_pages_ = 1;
    page_index_ = 0;
    removed_ = 0;
    removed_when_asked_ = 0;
    moved_ = false;
    read_ids_.clear();
    page_size_ = 20;
  }

  // Drops the records still waiting for their image, and the last page's.
  void clear_pending() {
    lock_type hold(lock_);
    pending_.clear();
    page_records_.clear();
    // Fetches still under way belong to no record now.
    for (auto& flight : in_flight_) flight.second.reset();
  }

 private:
  using lock_type = boost::lock_guard<boost::recursive_mutex>;

  // Reads a reply that was not dropped into the records and tells the owner.
  void __read_page(const std::string& reply) {
    try {
      const Parser parser(reply);
      // A refusal is no page: the same page is asked again next time.
      if (!parser.status && parser.items.empty()) QEL_THROW(io_error, 0, "server_command::execute--->页面被拒绝");
      // Removals the page asked for knew of are behind it. For one made
      // while it was under way, the reply may come from before or after it:
      // the page counts as not read, and is asked again.
      const int unknown = removed_ - removed_when_asked_;
      removed_ = removed_when_asked_;
      const int read = __pages_read();
      page_index_ = unknown > 0 ? read : read + 1;
      removed_ = unknown > 0 ? unknown : 0;
      removed_when_asked_ = 0;
      if (page_info_) {
        int first = 0, second = 0, third = 0;
        page_info_(parser, first, second, third);
        if (owner_) owner_->on_page_info(first, second, third);
      }
      total_pages_ = parser.totalpages;
      // A page asked again after removals may now lie past the site's end.
      if (moved_ && total_pages_ > 0 && page_index_ > total_pages_) page_index_ = total_pages_;
      ended_ = parser.items.empty() && page_index_ >= total_pages_;
      if (owner_) owner_->on_parsed(&parser);
      if (parser.items.empty()) {  // an empty page gives no results
        if (owner_) owner_->on_empty_page(this);
        return;
      }

      page_records_.clear();
      for (const auto& item : parser.items) {
        const auto made = boost::make_shared<View>();
        *made = *item;
        // Once records moved, a page may hold records already read (also
        // one asked for before the removal and read after it).
        if (!read_ids_.insert(made->id).second && moved_) continue;
        pending_.push_back(made);
        page_records_.push_back(made);
      }
      if (owner_) owner_->on_results(this);
    } catch (const xercesc::XMLException&) {
      QEL_THROW(io_error, 0, "execute(const std::string& str) 调用失败");
    }
  }

  // The pages read, in the site's present paging: each page's worth of
  // records removed from them takes one off.
  int __pages_read() const {
    const int back = (removed_ + page_size_ - 1) / page_size_;
    return page_index_ > back ? page_index_ - back : 0;
  }

  // A page request's reply or failure came: false when the request was
  // dropped by a reset.
  bool __answered() {
    if (under_way_ > 0) --under_way_;
    if (dropped_ == 0) return true;
    --dropped_;
    return false;
  }

  // A page request failed: false when it was dropped. A failure thrown from
  // execute was counted there.
  bool __failed() {
    if (counted_) {
      counted_ = false;
      return true;
    }
    return __answered();
  }

  // Whether a named file of a record not dropped is still to arrive.
  bool fetch_under_way() const {
    for (const auto& flight : in_flight_)
      if (flight.second) return true;
    return false;
  }

  const page_info_function page_info_;
  controler* owner_ = nullptr;
  int total_pages_ = 1;
  int page_index_ = 0;  // pages read since construction or reset
  int removed_ = 0;     // records of those pages removed since the last reply
  int removed_when_asked_ = 0;  // removed_ when the page under way was asked
  bool moved_ = false;  // whether any was removed since construction or reset
  int page_size_ = 20;
  // Page requests queued and not answered yet; of them, those dropped by the
  // last reset (the oldest: the server answers in order).
  int under_way_ = 0;
  int dropped_ = 0;
  // The last reply was an empty last page (nothing found): the list ended.
  bool ended_ = false;
  // execute counted the reply it is reading (a failure it throws is not
  // counted again).
  bool counted_ = false;
  boost::recursive_mutex lock_;
  std::vector<record> ready_;
  std::list<record> pending_;
  std::vector<record> page_records_;
  // Cache files named by next_download and not yet arrived -> their record
  // (null once dropped).
  std::map<std::wstring, record> in_flight_;
  // The ids of the records of the pages read since construction or reset.
  std::set<std::wstring> read_ids_;
};

}  // namespace qel
