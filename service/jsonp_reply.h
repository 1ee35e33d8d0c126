// The answer to every HTTP GET: status 200, "text/html" and a fixed JSONP text
// that tells the site's page the client is installed.
//
// Thread safety: http_get runs on the thread that serves the context.
#pragma once

#include <cstddef>

struct soap;

namespace checksvc {

// The body, exactly as the site's page expects it (77 bytes, ending in a blank).
extern const char jsonp_body[];
constexpr std::size_t jsonp_body_size = 77;

// The context's GET callback (fget): any path, any query.
int http_get(struct soap* soap);

}  // namespace checksvc
