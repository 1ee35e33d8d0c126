// A child window that shows a web page, for a skin placeholder to host
// (control::host_window): load an address, a file or a text; run a script
// and read its result; call a script function with string arguments (passed
// as JSON literals) or test that it exists; hear the page's messages; know
// when a page has loaded; veto an address before it is followed; give pages
// a user style sheet. Pages show no context menu and no scroll bars.
//
// The page sends a message with window.host.postMessage(text).
//
// Local files reach a page only through the view's own scheme: serve() names
// what it may load there (served_files.h); everything else there is refused.
//
// A script runs synchronously; the wx back end waits for it in a nested
// event loop, in which WebKit can report a page loaded again. So the loaded
// and message handlers are never re-entered: what arrives while a script or
// one of those handlers runs is kept and handed over, in order, once it is
// done. A script started while another one waits is refused. The navigation
// handler answers at once, always.
//
// Back ends: wx/wx_web_view.h (WebKit2GTK through wxWebView; linked in as
// target qel_platform_web_wx, or loaded by the program as the module
// web_view_loader.h makes its views with) and web_view_double.h (headless,
// for tests).
//
// Thread safety: UI thread only.
#pragma once

#include "platform/ui/window.h"
#include "platform/web/served_files.h"

#include <boost/filesystem/path.hpp>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::web {

class web_view : public ui::window {
 public:
  // The page's address when it has loaded.
  std::function<void(const std::string& url)> on_loaded;
  // Before an address is followed; false keeps the page where it is.
  std::function<bool(const std::string& url)> on_navigating;
  // A text the page posted.
  std::function<void(const std::string& text)> on_message;

  virtual void load_url(const std::string& url) = 0;
  void load_file(const boost::filesystem::path& file);
  // HTML text; relative addresses in it resolve against base_url.
  virtual void load_string(const std::string& html, const std::string& base_url) = 0;

  // The script's result as text (a string as it is, other values as JSON),
  // or nothing on failure, with last_error() telling why.
  std::optional<std::string> run_script(const std::string& script);
  // Calls a function of the page (a name or a dotted path) with the
  // arguments as string literals; its result as run_script gives it.
  std::optional<std::string> call(const std::string& function, const std::vector<std::wstring>& args);
  bool has_function(const std::string& function);
  // Runs `work` now, or, while a script of this view runs (its result is
  // awaited in a nested loop, where posted messages run too), once that
  // script has ended: a script `work` ran meanwhile would be refused.
  void when_free(std::function<void()> work);

  // CSS added to every page loaded from now on.
  void set_user_style_sheet(const std::string& css);
  const std::string& user_style_sheet() const { return style_sheet_; }

  const std::string& last_error() const { return last_error_; }

  // What pages of this view may load under files->scheme(); not owned: it
  // must outlive the view, or be withdrawn with serve(nullptr) (then every
  // address of the scheme is refused). One scheme a view.
  void serve(const served_files* files);
  const served_files* served() const { return served_; }
  // The file a page's request under the served scheme gets; nothing when
  // refused (logged) or when nothing is served.
  std::optional<boost::filesystem::path> served_file(const std::string& url) const;

 protected:
  // The back end's script run: the result, or nothing with the error text.
  virtual std::optional<std::string> do_run_script(const std::string& script, std::string& error) = 0;
  // The style sheet changed; pages loaded from now on get it.
  virtual void style_sheet_changed() {}
  // serve() named other files; the back end makes their scheme reach them.
  virtual void serving_changed() {}

  // What a back end calls when the page reports something.
  void page_loaded(const std::string& url);
  void page_message(const std::string& text);
  bool page_navigating(const std::string& url);

  // The user scripts every page gets at its start: no scroll bars, and the
  // style sheet when one is set.
  std::vector<std::string> page_scripts() const;

 private:
  struct pending {
    bool loaded;  // else a message
    std::string text;
    std::function<void()> work;  // when set, neither: when_free's work
  };
  void hand_over(pending event);
  void drain();

  std::string style_sheet_;
  std::string last_error_;
  const served_files* served_ = nullptr;
  int busy_ = 0;          // scripts and handlers running
  bool in_script_ = false;
  std::deque<pending> pending_;
};

}  // namespace platform::web
