/*
 * Runs script functions in an attached web view, passing each call through the same checks: a live
 * window, then a defined function, then the script's own outcome.
 */
#include "client/ui/views/web_page.h"

#include "platform/ui/window.h"
#include "platform/web/web_view.h"

#include <boost/locale/encoding_utf.hpp>

bool CWebPage::fail(const std::wstring& detail) {
  last_error_ = L"JSCall Error:\n" + detail;
  return false;
}

bool CWebPage::AttachDocument(platform::web::web_view* page) {
  // A null view is refused before the held page is dropped, so the earlier page stays attached; a
  // view without a window detaches it.
  if (!page) return fail(L"NULL pointer");
  page_ = nullptr;
  handle_ = 0;
  if (!platform::ui::is_window(page->handle())) return fail(L"Failed to get HTML document COM object");
  page_ = page;
  handle_ = page->handle();
  return true;
}

bool CWebPage::GetScriptObject(platform::web::web_view*& out) {
  // The window is checked again on each call because it can be destroyed after the attach.
  if (!page_ || !platform::ui::is_window(handle_)) return fail(L"NULL pointer");
  out = page_;
  return true;
}

bool CWebPage::CallScript(const std::string& function, const std::wstring& argument) {
  return InvokeScript(function, {argument});
}

bool CWebPage::InvokeScript(const std::string& function, const std::vector<std::wstring>& arguments,
                            std::optional<std::string>* result) {
  platform::web::web_view* page = nullptr;
  if (!GetScriptObject(page)) return fail(L"Cannot GetScript");
  if (!page->has_function(function)) return fail(L"Unknown name.");
  std::optional<std::string> answer = page->call(function, arguments);
  if (!answer) return fail(boost::locale::conv::utf_to_utf<wchar_t>(page->last_error()));
  // Written only on success, so a failed call leaves the caller's result as it was. Success does
  // not clear last_error_, which therefore means something only after false.
  if (result) *result = std::move(answer);
  return true;
}
