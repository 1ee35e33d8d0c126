// platform::movie::movie_host: the window that runs the player movie, as the
// player object sees it. It takes the movie's variables and two permissions
// (full screen, script access), loads the movie, calls a function of the
// running movie with a request in XML form and returns its reply, and passes
// on what the movie sends back: commands (FSCommand: a name and an argument)
// and calls (FlashCall: a request in the same XML form).
//
// Requests name the movie's function and carry its arguments:
//   <invoke name="setVolume"><arguments><number>0.5</number></arguments></invoke>
// A call that fails is logged and gives an empty reply; it never throws.
//
// Back ends: fake_movie_host.h (scripted, for tests) and the web view's,
// which shows the client's player page.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

namespace platform::movie {

class movie_host {
 public:
  virtual ~movie_host() = default;

  // A command of the movie: its name and argument ("" when none).
  std::function<void(const std::string& command, const std::string& argument)> on_fs_command;
  // A call of the movie: the request in XML form.
  std::function<void(const std::string& request)> on_flash_call;

  // The movie's variables, "name=value&name=value" with URL-encoded values.
  virtual void set_flash_vars(const std::string& vars) { flash_vars_ = vars; }
  const std::string& flash_vars() const { return flash_vars_; }
  virtual void set_allow_full_screen(const std::string& value) { allow_full_screen_ = value; }
  const std::string& allow_full_screen() const { return allow_full_screen_; }
  virtual void set_allow_script_access(const std::string& value) { allow_script_access_ = value; }
  const std::string& allow_script_access() const { return allow_script_access_; }

  // Starts loading the movie (a path or address); its failure shows later.
  virtual void load_movie(int layer, const std::string& movie) = 0;
  // Calls the function the request names; its reply, "" on failure.
  virtual std::string call_function(const std::string& request) = 0;

 protected:
  // What a back end calls when the movie reports something.
  void fs_command(const std::string& command, const std::string& argument);
  void flash_call(const std::string& request);

 private:
  std::string flash_vars_;
  std::string allow_full_screen_;
  std::string allow_script_access_;
};

}  // namespace platform::movie
