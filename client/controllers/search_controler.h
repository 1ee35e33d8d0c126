// qel::search_controler: searches the site's videos and albums for a keyword.
// Two paged searches, each with its own paging (qel::list_controler does the
// showing and the pictures); pictures go to the caches "VideoSearch" and
// "AlbumSearch". The
// numbers of videos, albums and channels found that the last reply gave are
// kept for the view (page_counts). A new keyword starts both searches again
// from their first page.
//
// The keyword is the user's text: it is sent URL-encoded, so that no
// character of it can add or replace a key of the request.
//
// View calls: show_list and show_item with kind 1 (videos) or 3 (albums),
// show_list without records for a reply that gave none (nothing found, or
// a failed status), error with any failure of a page request or a picture
// fetch. The view may
// read page_counts inside show_list.
//
// Thread safety: as qel::list_controler; the counts arrive on the request
// thread. The keyword and the counts have a lock of their own, never held
// while a command is called (the request thread holds a command's lock while
// it calls the view, which reads the counts).
#pragma once

#include "client/controllers/list_controler.h"
#include "client/controllers/search_parser.h"
#include "client/records/video.h"
#include "client/webapi/album_parser.h"
#include "client/webapi/server_command.h"
#include "client/webapi/video_parser.h"

#include <boost/thread/mutex.hpp>

#include <string>

namespace qel {

class search_controler : public list_controler {
 public:
  // Neither is owned; the view may be null.
  search_controler(server* server, view* view);
  // Runs the same clean-up as a keyword change.
  ~search_controler() override;

  // Queue the request of the next page of video or album results for the
  // keyword (after starting both searches again when it is a new one); false,
  // with nothing sent, when that search has no further page.
  bool search_videos(const std::wstring& keyword);
  bool search_albums(const std::wstring& keyword);

  // Starts both searches again for `keyword`, new or the same one (a search
  // asked again after it failed), sending nothing.
  // From its return no picture of the last keyword's results reaches the
  // view (a picture callback holds its list's lock, which the reset takes),
  // so a view that empties its lists after it keeps them empty of the old
  // keyword. Never call it with a lock the view takes in show_item held.
  void start_keyword(const std::wstring& keyword);

  // The numbers of the last search reply, of either search.
  void page_counts(int& video, int& album, int& channel) const;

  // The numbers of a reply, as the commands read them: albums, channels,
  // videos.
  void on_page_info(int album, int channel, int video) override;

 private:
  template <class Search>
  bool __search(Search& search, const std::wstring& keyword, const std::wstring& body);
  // Stores the keyword; true when it differs from the one stored before.
  bool __take_keyword(const std::wstring& keyword);
  // Both searches back to their first page, their pictures of the last run gone.
  void __start_over();

  server_command<search_parser<video_parser>, video_parser, view::video> videos_;
  server_command<search_parser<album_parser>, album_parser, view::album> albums_;
  mutable boost::mutex state_lock_;  // guards the three counts and the keyword
  int video_count_ = 0;
  int album_count_ = 0;
  int channel_count_ = 0;
  std::wstring keyword_;
};

}  // namespace qel
