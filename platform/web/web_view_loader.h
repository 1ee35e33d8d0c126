// Makes the program's web views. Their back end (wxWebView on WebKit2GTK,
// wx/wx_web_view.h) is a module of its own, loaded at the first web view
// asked for: linked into the program, WebKit's libraries would be loaded and
// set up at every start, although most starts never show a page.
//
// The module is loaded once (never unloaded) from the file given, by
// default the one beside the running program; the web views it makes come
// through its factory web_view_module_make (web_view_module.h). The module
// holds only the back end: what it uses of ours (the web view's base, the
// log, the native windows) is the program's, which exports it, so each
// piece of our static state exists once. A module that is missing or cannot
// be loaded is logged with the reason and gives no web view, then and at
// every later ask.
//
// Thread safety: UI thread only.
#pragma once

#include "platform/web/web_view.h"

#include <boost/filesystem/path.hpp>

#include <memory>

namespace platform::web {

class web_view_loader {
 public:
  // The module beside the running program.
  web_view_loader();
  explicit web_view_loader(boost::filesystem::path module_file);

  // A new web view, or null when the module cannot be loaded.
  std::unique_ptr<web_view> make();

  // The module's file name, as the build makes and installs it.
  static const char* module_file_name();

 private:
  using factory = web_view* (*)();
  void load();

  boost::filesystem::path module_file_;
  bool tried_ = false;
  factory make_ = nullptr;
};

}  // namespace platform::web
