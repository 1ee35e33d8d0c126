/*
 * Serves files to pages through a private address scheme in WebKit. attach registers the scheme
 * and records in views() which web_view stands behind a WebKit view; on_request looks the asking
 * view up there, asks its served_file for a path and streams that file back. Entries hold plain
 * pointers, so a web_view must be detached before it is destroyed, unless its WebKit view went
 * first and on_view_gone removed the entry.
 */
#include "platform/web/wx/webkit_scheme.h"

#include "platform/log/log.h"
#include "platform/web/web_view.h"

#include <webkit2/webkit2.h>
#include <wx/webview.h>

#include <boost/filesystem/operations.hpp>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace platform::web::webkit_scheme {

namespace {

// The views whose pages may ask, by their WebKit view.
std::map<WebKitWebView*, web_view*>& views() {
  static std::map<WebKitWebView*, web_view*> all;
  return all;
}

void refuse(WebKitURISchemeRequest* request, const std::string& why) {
  // The "%s" keeps a percent sign in why from being read as a format. The error stays ours after
  // the call and is freed here.
  GError* error = g_error_new(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "%s", why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

std::string mime_type(const std::string& path) {
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  std::string text = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return text;
}

extern "C" void on_request(WebKitURISchemeRequest* request, gpointer) {
  const std::string url = webkit_uri_scheme_request_get_uri(request);
  const auto view = views().find(webkit_uri_scheme_request_get_web_view(request));
  // The handler is registered for the whole context, so a view that never attached can get here
  // too.
  if (view == views().end()) {
    log_line(log_level::warning) << "web view: refused " << url << ": not asked by a view that serves it";
    refuse(request, "refused");
    return;
  }
  const std::optional<boost::filesystem::path> file = view->second->served_file(url);
  if (!file) {
    refuse(request, "refused");
    return;
  }
  const std::string path = file->string();
  boost::system::error_code size_error;
  const auto size = boost::filesystem::file_size(*file, size_error);
  GFile* source = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(source, nullptr, &error);
  g_object_unref(source);
  // Either may have failed alone: with the file open but its size unknown, error is null and the
  // reason comes from size_error.
  if (!stream || size_error) {
    log_line(log_level::warning) << "web view: " << path << " cannot be read: "
                                 << (error ? error->message : size_error.message());
    if (error) g_error_free(error);
    if (stream) g_object_unref(stream);
    refuse(request, "cannot be read");
    return;
  }
  // The page reads its parts with fetch(), which wants its own origin allowed.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, mime_type(path).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // served() is not null here: served_file gives a file only when something is served.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", view->second->served()->origin().c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops our own references; the request and the response hold theirs for as long as they need
  // them.
  g_object_unref(response);
  g_object_unref(stream);
}

// The view is already being destroyed, so its pointer serves only as the key.
extern "C" void on_view_gone(gpointer, GObject* gone) { views().erase(reinterpret_cast<WebKitWebView*>(gone)); }

}  // namespace

void attach(wxWebView& native, web_view& view, const std::string& scheme) {
  auto* webkit = static_cast<WebKitWebView*>(native.GetNativeBackend());
  if (!webkit) return;
  WebKitWebContext* context = webkit_web_view_get_context(webkit);
  static std::set<std::pair<WebKitWebContext*, std::string>> registered;
  // insert tells whether the pair is new: a second view in the same context with the same scheme
  // skips the registration.
  if (registered.insert({context, scheme}).second) {
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
  // One weak reference per entry: a repeated attach adds none and only changes the web_view, which
  // matches the single unref in detach.
  if (views().emplace(webkit, &view).second) g_object_weak_ref(G_OBJECT(webkit), on_view_gone, nullptr);
  views()[webkit] = &view;
}

void detach(const web_view& view) {
  for (auto at = views().begin(); at != views().end();) {
    if (at->second == &view) {
      g_object_weak_unref(G_OBJECT(at->first), on_view_gone, nullptr);
      at = views().erase(at);
    } else {
      ++at;
    }
  }
}

}  // namespace platform::web::webkit_scheme
