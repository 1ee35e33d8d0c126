// CCommentHtmlView: the page of the user's comments, a web view hosted over
// the skin placeholder "HtmlViewObj" as the main frame's child 1009. The page
// (entry 105 of the UI text table, "message_pc_cn.html" or
// "message_pc_en.html", beside the program) gets its comments through its
// script function "loadData" (qel::my_message_view::load_data) and asks for
// more by going to "app:next_page", which is never followed: the next page is
// fetched while the comment controller has one, else the page gets "" (no
// more). A page whose address holds "message" starts the first page once it
// has loaded. Host style: no border, no scroll bars, the style sheet
// "BODY {background-color:#ddf0c2}"; CSub keeps the context menu off.
//
// The comment requests run on the UI thread after the page's event has been
// answered (posted to the frame), so the web view never waits for the site;
// an event of a page the comments started over since asks nothing.
//
// CSub: attached once to the page's window, it stands for the page's context
// menu being off (every web view of ours shows none).
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/views/view_frame.h"
#include "platform/web/web_view.h"

#include <boost/filesystem/path.hpp>

#include <memory>
#include <string>

class CSub {
 public:
  // False when there is no page or it is attached already.
  bool SubclassWindow(platform::web::web_view* page);
  bool attached() const { return handle_ != 0; }

 private:
  platform::ui::HWND handle_ = 0;
};

class CCommentHtmlView {
 public:
  static constexpr int child_id = 1009;
  static constexpr const char* next_page_address = "app:next_page";
  static constexpr const char* style_sheet = "BODY {background-color:#ddf0c2}";

  // The page's web view (the program's wx one, or a test's double).
  explicit CCommentHtmlView(std::unique_ptr<platform::web::web_view> page);
  ~CCommentHtmlView();

  // The frame, before the view is used.
  void set_frame(qel::view_frame* frame) { frame_ = frame; }

  // Creates the page as the frame's child over the placeholder; false when
  // the page or its placement failed.
  bool create(platform::ui::window& parent, platform::skin::control placeholder);
  // The comment page of the current language in folder (the program's).
  void show_page(const boost::filesystem::path& folder);

  platform::web::web_view* page() const { return page_.get(); }
  const CSub& sub() const { return sub_; }

  // The page's events (wired to the web view by create).
  bool OnBeforeNavigate2(const std::string& url);  // false: not followed
  void OnNavigateComplete2(const std::string& url);
  void OnDocumentComplete(const std::string& url);

 private:
  void __next_page(qel::view_frame& frame);

  std::unique_ptr<platform::web::web_view> page_;
  CSub sub_;
  qel::view_frame* frame_ = nullptr;
};
