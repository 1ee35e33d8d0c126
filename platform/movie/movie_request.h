// The texts a movie host reads: a request in the host's XML form
//   <invoke name="f"><arguments><string>a</string><number>1</number></arguments></invoke>
// taken apart into the function's name and its arguments as texts; one
// variable of the movie's variables ("a=1&b=x%26y", values URL-encoded); the
// local files of a play list (video.xml).
//
// Thread safety: pure functions; the XML library must be initialised.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::movie {

struct invoke {
  std::string name;
  // Each argument's text: a string's or number's content, "true" or "false".
  std::vector<std::string> arguments;
};

// Nothing when the text is not such a request.
std::optional<invoke> parse_invoke(const std::string& request);

// The local files a play list names: each chapter's url, in any chapter list,
// that is an absolute path. Nothing for a text that is not XML.
std::vector<std::string> play_list_parts(const std::string& list);

// The decoded value of the first variable of that name; "" when absent.
std::string flash_var(const std::string& vars, const std::string& name);

}  // namespace platform::movie
