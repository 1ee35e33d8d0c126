/*
 * Runs a video search and an album search over one shared keyword. Both public searches go through
 * __search, which stores the keyword, resets both lists if it changed, and then queues the next
 * page of the list asked for. read_counts takes the totals out of a reply, and on_page_info keeps
 * them under the lock until page_counts copies them out.
 */
#include "client/controllers/search_controler.h"

#include "client/core/cache_folder.h"
#include "client/core/text.h"
#include "client/core/url_encode.h"
#include "client/webapi/url_parser.h"

#include <boost/thread/lock_guard.hpp>

namespace qel {

namespace {

const wchar_t* const videos_folder = L"VideoSearch";
const wchar_t* const albums_folder = L"AlbumSearch";

// The page-info function of both searches.
template <class Item>
void read_counts(const search_parser<Item>& reply, int& album, int& channel, int& video) {
  album = reply.album;
  channel = reply.channel;
  video = reply.video;
}

}  // namespace

search_controler::search_controler(server* server, view* view)
    : list_controler(server, view), videos_(&read_counts<video_parser>), albums_(&read_counts<album_parser>) {
  add_list(videos_, view::kind_video_search, videos_folder);
  add_list(albums_, view::kind_album_search, albums_folder);
}

search_controler::~search_controler() { __start_over(); }

bool search_controler::search_videos(const std::wstring& keyword) {
  return __search(videos_, keyword, L"client_id=9719575656&sort=play_count&range=video&format=xml&keyword=");
}

bool search_controler::search_albums(const std::wstring& keyword) {
  return __search(albums_, keyword, L"client_id=9719575656&sort=play_count&range=album&format=xml&keyword=");
}

template <class Search>
bool search_controler::__search(Search& search, const std::wstring& keyword, const std::wstring& body) {
  // Two video searches for "cat" ask for two successive pages; an album search for "dog" then
  // resets both lists, so the next video search for "dog" begins at page 1 too.
  if (__take_keyword(keyword)) __start_over();
  return ask_next_page(search, CUrlParser::instance()->search_url(), body + url_encode(keyword));
}

void search_controler::start_keyword(const std::wstring& keyword) {
  // The result is ignored on purpose: the same keyword must restart the searches as well.
  __take_keyword(keyword);
  __start_over();
}

bool search_controler::__take_keyword(const std::wstring& keyword) {
  boost::lock_guard<boost::mutex> hold(state_lock_);
  if (keyword == keyword_) return false;
  keyword_ = keyword;
  return true;
}

void search_controler::__start_over() {
  empty_cache_folder_once(videos_folder);
  empty_cache_folder_once(albums_folder);
  videos_.reset();
  albums_.reset();
}

// The order here is video, album, channel, while on_page_info takes album, channel, video; all are
// int, so a swapped argument would still compile.
void search_controler::page_counts(int& video, int& album, int& channel) const {
  boost::lock_guard<boost::mutex> hold(state_lock_);
  video = video_count_;
  album = album_count_;
  channel = channel_count_;
}

void search_controler::on_page_info(int album, int channel, int video) {
  boost::lock_guard<boost::mutex> hold(state_lock_);
  album_count_ = album;
  channel_count_ = channel;
  video_count_ = video;
}

}  // namespace qel
