// The fake site's side of HTTP/1.1 framing: reading one request from a
// connection and turning a reply into the pieces that go on the wire.
//
// Stateless functions; any thread may call them.
#pragma once

#include "tests/fakesite/fakesite.h"
#include "tests/fakesite/stream.h"

#include <optional>
#include <string>
#include <vector>

namespace fakesite {

// Reads one whole request (head and body). Answers "Expect: 100-continue"
// before reading the body. Empty when the connection closed first or the
// request is malformed.
std::optional<request> read_request(stream& connection);

// The reply's bytes in the pieces they are sent in: the head, then the body
// in chunk_size pieces (each a chunk when the reply is chunked), then the
// chunked trailer. A raw reply is one piece. No body pieces when head_only.
std::vector<std::string> reply_pieces(const reply& r, bool head_only);

// The usual reason phrase of a status ("OK", "Not Found", ...).
std::string reason_phrase(int status);

// Case-insensitive comparison of two ASCII names.
bool same_name(const std::string& a, const std::string& b);

}  // namespace fakesite
