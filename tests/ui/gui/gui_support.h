// Set-up of the GUI tests: an application on the wxWidgets back end with the
// wx presenter, a script of timed steps run by the event loop, real clicks
// (wxUIActionSimulator) and screenshots of windows into the build tree.
//
// Thread safety: UI thread (the test's main thread).
#pragma once

#include "platform/skin/wx/wx_presenter.h"
#include "platform/ui/application.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxColour;
class wxFileDialog;
class wxPoint;
class wxWindow;
class wxTimer;

namespace qel_test {

class wx_ui : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::ui::application& app() { return *app_; }
  std::shared_ptr<platform::skin::wx_presenter> presenter;

 private:
  std::unique_ptr<platform::ui::application> app_;
};

// Steps run one after another by whatever event loop runs (the main loop or a
// modal dialog's), each after its pause.
class gui_script {
 public:
  gui_script();
  ~gui_script();
  gui_script& then(int pause_ms, std::function<void()> step);
  // The step runs once ready() holds. A step that is still not ready after
  // step_limit_ms() fails the test there: it names the step (its number and
  // the line that added it), saves a picture of the screen as
  // not_ready_<test>_step_<n>.png in the screenshot folder, ends the dialogs
  // and the event loop that run, and runs no further step. A loaded machine
  // is no fault: the limit is generous, and scaled by QEL_TEST_TIME_SCALE.
  gui_script& when(std::function<bool()> ready, std::function<void()> step, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());
  void start();
  // Whether a step was never ready.
  bool failed() const { return failed_; }

  // How long a `when` step may wait: a minute times QEL_TEST_TIME_SCALE
  // (a positive number; 1 when unset or unreadable).
  static int step_limit_ms();

 private:
  void next();
  void fail(std::size_t at);
  void stop_loops();
  struct step {
    int pause_ms;
    std::function<bool()> ready;
    std::function<void()> run;
    std::string where;
  };
  std::vector<step> steps_;
  int waited_ms_ = 0;
  std::size_t at_ = 0;
  bool failed_ = false;
  std::unique_ptr<wxTimer> timer_;
  std::unique_ptr<wxTimer> stopper_;
};

// Whether the window is shown and the X server has mapped it (and its
// parents), so a click or a key there reaches it. wxWidgets holds a window
// shown from Show() on, which can be a while earlier on a loaded machine.
bool on_screen(wxWindow* w);

// Whether GTK has given the window the size wxWidgets gave it: GTK lays its
// widgets out on its next turn, and only then does the screen show it.
bool allocated(wxWindow* w);

// Whether GTK has also put the window where wxWidgets placed it in its top
// window: a window moved into another parent shows at its old place until
// GTK lays the new parent out.
bool placed(wxWindow* w);

// Whether the X server has the top window where wxWidgets last put it: a
// window manager carries out a move or a new size a while after it was asked.
bool at_its_place(wxWindow* top);

// Whether typed keys go to the window, or to a part of it, when its top
// window has the keyboard: GTK's focus widget of that window. wxWidgets'
// own idea (HasFocus, FindFocus) follows focus events, which an X server
// without a window manager does not always send to a dialog.
bool has_keyboard(wxWindow* w);

// Whether the list of a drop-down (a GTK combo box) is popped up.
bool popup_shown(wxWindow* w);

// A ready() for gui_script::when that clicks into the window, as a user
// would, until it has the keyboard: a click can land before the window is
// mapped or laid out, or reach it late on a loaded machine. It clicks again
// after a second without the keyboard.
std::function<bool()> clicked_into(std::function<wxWindow*()> target);
std::function<bool()> clicked_into(wxWindow* target);

// A ready() for gui_script::when that turns the mouse wheel under the
// pointer by `clicks` until done() holds: a turn can reach a list before it
// takes the wheel on a loaded machine (not laid out yet, a page still being
// added). It turns again after half a second without done().
std::function<bool()> wheeled_until(std::function<bool()> done, int clicks);

// Moves the pointer to the middle of the window (and clicks there).
void point_at(wxWindow* w);
void click_on(wxWindow* w);

// Writes what the window shows on the screen to <folder>/<name>.png, making
// the folder when needed. Test programs made by qel_add_gui_test pass
// QEL_SCREENSHOT_DIR.
bool save_screenshot(wxWindow* w, const boost::filesystem::path& folder, const std::string& name);
// Turns the mouse wheel under the pointer by clicks (down when positive),
// through the X server's XTest extension, as wxUIActionSimulator has no
// wheel; false when the display has no XTest.
bool turn_wheel(int clicks);

// Whether some client of the display owns the X selection of that name
// ("WM_S0": a window manager runs; "_NET_SYSTEM_TRAY_S0": a tray host runs).
bool selection_held(const char* name);

// The colour the screen shows at a point of the window's client area.
wxColour screen_colour(wxWindow* w, const wxPoint& at);

// The whole screen, the same way: for windows that are not wx's own (GTK's
// choosers) or that place themselves (notifications).
bool save_screen(const boost::filesystem::path& folder, const std::string& name);

// Runs `open`, which shows a wxFileDialog modally; once the X server has
// mapped the chooser and it has drawn its folder, `look` sees it, then the
// user presses Escape over it. A chooser that is never shown, or that Escape
// leaves open, fails the test by its step and is closed. Whether Escape was
// pressed.
bool escape_file_chooser(const std::function<void(wxFileDialog&)>& look, const std::function<void()>& open);

}  // namespace qel_test
