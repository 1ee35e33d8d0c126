// The served scheme of wx web views, registered with WebKit: once for each
// web context and scheme, for every view of that context. A request goes to
// the view that made it (its served_file decides); a view that serves nothing
// under that scheme, or that is gone, gets a refusal. A served file is
// streamed from the disk, never read whole here, with its MIME type and the
// header that lets the scheme's own pages fetch() it (the scheme is CORS
// enabled, and the origin allowed is served_files::origin()).
//
// The scheme is not registered as local: blob addresses made by a page of a
// local scheme cannot be played, and the player page plays its parts so.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

class wxWebView;

namespace platform::web {

class web_view;

namespace webkit_scheme {

// Requests of `native`'s pages under `scheme` go to `view` from now on.
void attach(wxWebView& native, web_view& view, const std::string& scheme);
// No request reaches `view` any more.
void detach(const web_view& view);

}  // namespace webkit_scheme
}  // namespace platform::web
