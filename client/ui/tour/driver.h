// The tour driver: runs a tour's steps (tour_script.h) inside the client's
// own process, on the UI thread's event loop, as a user would: real input
// through wxUIActionSimulator at a control found by its skin window's and its
// own name, waits on the client's own state (skin controls, windows, log
// lines) with a limit, a screenshot of the client's windows after every step
// into the output folder and the gallery beside them (gallery.h).
//
// The last step ends the application with 0. A failed step writes its
// screenshot, prints and logs the step's name and what it waited for, and
// ends the application with 1. A restart step ends the application and
// leaves the command of the new process in restart_command(); a second-copy
// step starts the program again with the step's arguments and waits for it:
// the tour goes on there, or here when the copy ends without taking it up.
// While it exists the driver's tour_desktop stands in for the desktop
// services, answering menus and choosers as the steps arm it, with a tray
// only where the real desktop has one.
//
// Thread safety: UI thread only.
#pragma once

#include "client/ui/tour/gallery.h"
#include "client/ui/tour/tour_script.h"

#include <boost/filesystem/path.hpp>

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class wxTimer;

namespace platform::desktop {
class desktop;
}
class wxWindow;

namespace platform::skin {
class wx_presenter;
}

namespace qel::tour {

class tour_desktop;

struct options {
  boost::filesystem::path file;  // the tour file
  boost::filesystem::path out;   // the output folder
  std::size_t from = 0;          // the first step to run
  boost::filesystem::path program;  // the client program, for restarts and copies
};

class driver {
 public:
  driver(options o, std::vector<step> steps, std::shared_ptr<platform::skin::wx_presenter> presenter);
  ~driver();
  driver(const driver&) = delete;
  driver& operator=(const driver&) = delete;

  // Starts running the steps; returns at once.
  void start();

  // Adds a line to the gallery's figures.
  void add_figures(const std::string& line);

  // The arguments of the program that takes the tour over after a restart
  // step, once the application has ended.
  const std::optional<std::vector<std::string>>& restart_command() const { return restart_; }

  // The arguments that make a client run the tour from step `from`.
  std::vector<std::string> tour_arguments(std::size_t from) const;

 private:
  struct result {
    enum { waiting, done, failed } state = waiting;
    std::string detail;  // for a failed step: what it waited for
  };

  void tick();
  result attempt(const step& s);
  result click_step(const step& s);
  result right_click_step(const step& s);
  result drag_step(const step& s);
  result wait_step(const step& s);
  result second_step(const step& s);
  result desktop_step(const step& s);
  bool desktop_condition(const step& s) const;
  void finish_step(const step& s);
  void fail_step(const step& s, const std::string& detail);
  void end(int code);
  void quit_when_no_modal(int code);
  void copy_ended(int exit_code, const std::string& output);
  std::string shoot(const step& s, bool failed);
  std::chrono::milliseconds elapsed() const;

  options options_;
  std::vector<step> steps_;
  std::shared_ptr<platform::skin::wx_presenter> presenter_;
  tour_desktop* desktop_;  // installed by the constructor
  std::unique_ptr<platform::desktop::desktop> replaced_desktop_;
  gallery gallery_;
  std::unique_ptr<wxTimer> timer_;
  std::size_t index_ = 0;
  bool begun_ = false;
  bool acted_ = false;
  bool wheel_turned_ = false;  // a wheel step's turn is done
  std::chrono::steady_clock::time_point step_start_;
  std::chrono::steady_clock::time_point acted_at_;
  wxPoint drag_target_;  // where a drag step's window must arrive
  std::optional<std::vector<std::string>> restart_;
  std::thread copy_;
  bool ended_ = false;
};

// Writes what the client's shown windows show on the screen into a PNG file:
// the smallest rectangle around them, or the whole screen when none is shown
// or `whole_screen` is asked.
bool screenshot(const boost::filesystem::path& file, bool whole_screen = false);

}  // namespace qel::tour
