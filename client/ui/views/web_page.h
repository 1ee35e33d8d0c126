// CWebPage: calls a script function of the page shown in a web view, with
// string arguments (they reach the page as JSON string literals, never as
// script text). Attach the page's view first; a call then checks that the
// function exists and runs it. Every failure returns false and keeps its text
// as the last error, "JSCall Error:\n" followed by the detail:
//   "NULL pointer"                              attach of no view; script of no page
//   "Failed to get HTML document COM object"    attach of a view without a window
//   "Cannot GetScript"                          a call with no live page
//   "Unknown name."                             a function the page does not define
//   the web view's error text                   the script failed
// Nothing is logged or shown.
//
// Thread safety: UI thread only, like the web view.
#pragma once

#include "platform/ui/types.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::web {
class web_view;
}

class CWebPage {
 public:
  CWebPage() = default;
  virtual ~CWebPage() = default;
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  // The page to call from now on, replacing the one held.
  bool AttachDocument(platform::web::web_view* page);
  // The live page held, or false.
  bool GetScriptObject(platform::web::web_view*& out);
  // function(argument), no result wanted.
  bool CallScript(const std::string& function, const std::wstring& argument);
  // function(arguments...) in the order given; its result as text when
  // result is given.
  bool InvokeScript(const std::string& function, const std::vector<std::wstring>& arguments,
                    std::optional<std::string>* result = nullptr);

  const std::wstring& last_error() const { return last_error_; }

 private:
  bool fail(const std::wstring& detail);

  platform::web::web_view* page_ = nullptr;
  platform::ui::HWND handle_ = 0;  // the page's window: a gone window is no page
  std::wstring last_error_;
};
