/*
 * Hosts a page in a wxWebView and passes its navigation, load and script-message events to the
 * base class, with their text turned into UTF-8. The native view comes late: a load asked for
 * before make_native is kept in waiting_ and started at its end, once handlers, user scripts and
 * served scheme are in place. Later loads go straight to the native view, which native_view()
 * looks up anew on each call. A change of style sheet or served files before that needs no record
 * here, because make_native reads the state of the moment.
 */
#include "platform/web/wx/wx_web_view.h"

#include "platform/log/log.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/webkit_scheme.h"

#include <wx/webview.h>

namespace platform::web {

namespace {

constexpr const char* channel = "host";

std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }

}  // namespace

wx_web_view::~wx_web_view() {
  // Detached while this object is still whole, so that no request is routed to a view being torn
  // down.
  webkit_scheme::detach(*this);
  destroy();
}

wxWebView* wx_web_view::native_view() const {
  // The cast also gives null for a native that is not a wxWebView, so callers have a single case
  // to test.
  return dynamic_cast<wxWebView*>(ui::wx_backend::native(handle()));
}

wxWindow* wx_web_view::make_native(wxWindow* parent, int id) {
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) {
    log_line(log_level::error) << "web view: no web engine available";
    return nullptr;
  }
  wxWebView* view = wxWebView::New(parent, id);
  if (!view) {
    log_line(log_level::error) << "web view: creation failed";
    return nullptr;
  }
  view->EnableContextMenu(false);
  if (!view->AddScriptMessageHandler(channel)) {
    log_line(log_level::warning) << "web view: no script messages";
  }
  add_user_scripts(*view);
  // Comes before the waiting load below, whose page may itself be under this scheme.
  if (served()) webkit_scheme::attach(*view, *this, served()->scheme());
  view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) {
    if (!page_navigating(utf8(e.GetURL()))) e.Veto();
  });
  view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) { page_loaded(utf8(e.GetURL())); });
  view->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED,
             [this](wxWebViewEvent& e) { page_message(utf8(e.GetString())); });
  view->Bind(wxEVT_WEBVIEW_ERROR, [](wxWebViewEvent& e) {
    log_line(log_level::warning) << "web view: " << utf8(e.GetURL()) << ": " << utf8(e.GetString());
  });
  if (waiting_) {
    start(*view, *waiting_);
    waiting_.reset();
  }
  return view;
}

void wx_web_view::load_url(const std::string& url) {
  if (wxWebView* view = native_view()) {
    start(*view, {url, std::nullopt});
  } else {
    // Only the latest load is kept: a second call before make_native replaces the first, be it a
    // URL or HTML.
    waiting_ = load{url, std::nullopt};
  }
}

void wx_web_view::load_string(const std::string& html, const std::string& base_url) {
  if (wxWebView* view = native_view()) {
    start(*view, {base_url, html});
  } else {
    waiting_ = load{base_url, html};
  }
}

void wx_web_view::start(wxWebView& view, const load& what) {
  // An html that is set, even to an empty string, is shown from memory with url as its base;
  // without one, url is fetched.
  if (what.html) {
    view.SetPage(wxString::FromUTF8(*what.html), wxString::FromUTF8(what.url));
  } else {
    view.LoadURL(wxString::FromUTF8(what.url));
  }
}

std::optional<std::string> wx_web_view::do_run_script(const std::string& script, std::string& error) {
  wxWebView* view = native_view();
  if (!view) {
    error = "no page";
    return std::nullopt;
  }
  wxString output;
  if (!view->RunScript(wxString::FromUTF8(script), &output)) {
    error = output.empty() ? std::string("the script failed") : utf8(output);
    return std::nullopt;
  }
  return utf8(output);
}

void wx_web_view::style_sheet_changed() {
  wxWebView* view = native_view();
  if (!view) return;  // added when the native is made
  // Scripts are removed all together, so the whole set from page_scripts() has to be added again,
  // not just the changed sheet.
  view->RemoveAllUserScripts();
  // The message handler's name on window goes with the other user scripts.
  view->AddUserScript(wxString::Format("window.%s = window.webkit.messageHandlers.%s;", channel, channel));
  add_user_scripts(*view);
}

void wx_web_view::serving_changed() {
  wxWebView* view = native_view();
  if (view && served()) webkit_scheme::attach(*view, *this, served()->scheme());
}

void wx_web_view::add_user_scripts(wxWebView& view) {
  for (const std::string& script : page_scripts()) {
    view.AddUserScript(wxString::FromUTF8(script), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
  }
}

}  // namespace platform::web
