// The movie host on a web view: the movie is the client's player page. A
// request calls the page function it names with its arguments as strings;
// the function's result (a text in the request's XML reply form) is the
// reply. The page reports with window.host.postMessage(JSON): a command as
// {"command": name, "argument": text}, a call as {"call": request}.
//
// The page cannot read files, so the host hands it the play list: once the
// page has loaded it calls hostStart(variables, play list text), and a
// "changeVideo" request carries the play list text as its argument. The play
// list is the file the variable vodPath names, read afresh each time.
//
// The page comes through the view's scheme "orvaneplayer" (served_files.h):
// "orvaneplayer://page/..." serves the files of the page's folder, and
// "orvaneplayer://file/<path>" only the local part files of the play list
// last read; nothing else on the disk.
//
// Requests made before the page has loaded wait, and go to it in order once
// it has (their reply is empty). "getVolume", whose reply is wanted at once,
// is answered meanwhile by the host, in the page's form, with the volume
// last set ("1" before any).
//
//   platform::movie::web_movie_host host;
//   if (!host.create(&view)) ...;           // false without a web view
//   host.set_flash_vars(vars);
//   host.load_movie(0, page_path);
//
// Thread safety: UI thread only, like the web view; the view must outlive
// the host.
#pragma once

#include "platform/movie/movie_host.h"
#include "platform/movie/movie_request.h"
#include "platform/web/served_files.h"

#include <deque>

namespace platform::web {
class web_view;
}

namespace platform::movie {

class web_movie_host : public movie_host {
 public:
  ~web_movie_host() override;

  // Takes the view's load and message handlers. False (logged) without a view.
  bool create(web::web_view* view);

  // Loads the page file through the scheme; the page counts as loaded when
  // the view says so.
  void load_movie(int layer, const std::string& movie) override;
  std::string call_function(const std::string& request) override;

  bool page_loaded() const { return loaded_; }
  // What the view may load: the page's folder and the play list's parts.
  const web::served_files& served() const { return files_; }

  static constexpr const char* scheme = "orvaneplayer";

 private:
  void __loaded();
  void __message(const std::string& text);
  std::string __send(const invoke& call);
  // The play list's text; its parts become the files served.
  std::string __play_list();

  web::web_view* view_ = nullptr;
  web::served_files files_{scheme};
  bool loaded_ = false;
  std::deque<invoke> waiting_;
  std::string volume_ = "1";
};

}  // namespace platform::movie
