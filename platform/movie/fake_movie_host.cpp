/*
 * Stands in for a real movie by appending what it is told to one list, steps_, in call order, and
 * by taking replies from the answer function. The property setters also pass the value to the base
 * class, so its getters keep working.
 */
#include "platform/movie/fake_movie_host.h"

#include "platform/log/log.h"

namespace platform::movie {

void fake_movie_host::set_flash_vars(const std::string& vars) {
  steps_.push_back({"FlashVars", vars});
  movie_host::set_flash_vars(vars);
}

void fake_movie_host::set_allow_full_screen(const std::string& value) {
  steps_.push_back({"AllowFullScreen", value});
  movie_host::set_allow_full_screen(value);
}

void fake_movie_host::set_allow_script_access(const std::string& value) {
  steps_.push_back({"AllowScriptAccess", value});
  movie_host::set_allow_script_access(value);
}

void fake_movie_host::load_movie(int layer, const std::string& movie) {
  // Layer 0 and movie "a.html" are recorded as "0 a.html".
  steps_.push_back({"LoadMovie", std::to_string(layer) + " " + movie});
}

std::string fake_movie_host::call_function(const std::string& request) {
  // Recorded before answering, so failed calls also show up in requests().
  steps_.push_back({"CallFunction", request});
  std::optional<std::string> reply;
  if (answer) reply = answer(request);
  if (!reply) {
    log_line(log_level::error) << "movie: call failed: " << request;
    return "";
  }
  return *reply;
}

std::vector<std::string> fake_movie_host::requests() const {
  std::vector<std::string> out;
  for (const step& s : steps_)
    if (s.what == "CallFunction") out.push_back(s.text);
  return out;
}

}  // namespace platform::movie
