// A movie host without a movie, for tests: every property write, load and
// call is recorded in order; calls are answered by the test's function (no
// function, or one that gives nothing, is a failed call: logged, empty
// reply); the test plays the movie's side with command() and call().
//
// Thread safety: UI thread only.
#pragma once

#include "platform/movie/movie_host.h"

#include <optional>
#include <vector>

namespace platform::movie {

class fake_movie_host : public movie_host {
 public:
  // One thing the host was told: "FlashVars", "AllowFullScreen",
  // "AllowScriptAccess", "LoadMovie" or "CallFunction", with its text.
  struct step {
    std::string what;
    std::string text;
    bool operator==(const step& other) const { return what == other.what && text == other.text; }
  };

  // Answers each request; nothing fails the call.
  std::function<std::optional<std::string>(const std::string& request)> answer;

  void set_flash_vars(const std::string& vars) override;
  void set_allow_full_screen(const std::string& value) override;
  void set_allow_script_access(const std::string& value) override;
  void load_movie(int layer, const std::string& movie) override;
  std::string call_function(const std::string& request) override;

  // The movie's side.
  void command(const std::string& name, const std::string& argument = "") { fs_command(name, argument); }
  void call(const std::string& request) { flash_call(request); }

  const std::vector<step>& steps() const { return steps_; }
  // The requests of CallFunction, in order.
  std::vector<std::string> requests() const;
  void clear() { steps_.clear(); }

 private:
  std::vector<step> steps_;
};

}  // namespace platform::movie
