/*
 * Creates the wx application for each test and drives it from inside its own event loops, with
 * real pointer, key and wheel input and checks against what GTK and the X server report. A script
 * queues steps, and one-shot timers run them from whichever loop is turning, so a modal dialog
 * opened by one step is served by the steps after it. Conditions are polled rather than awaited,
 * which is why the ready helpers keep their own click and turn times between calls. A step that
 * stays unready saves the screen first, records a failure and then unwinds the loops.
 */
#include "tests/ui/gui/gui_support.h"

#include "platform/ui/wx/screen_grab.h"
#include "platform/ui/wx/wheel.h"
#include "platform/ui/wx/wx_backend.h"

#include <X11/Xlib.h>
#include <boost/filesystem/operations.hpp>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <cstdlib>
#include <stdexcept>

namespace qel_test {

// When the back end throws, FAIL returns before a presenter is made. GoogleTest then skips the
// test body but still calls TearDown, which copes with both pointers being empty.
void wx_ui::SetUp() {
  try {
    app_ = std::make_unique<platform::ui::application>(std::make_unique<platform::ui::wx_backend>());
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  presenter = platform::skin::use_wx_presenter();
}

// The skin layer lets go of the presenter before it is released, and the application goes last
// because both were set up on top of it.
void wx_ui::TearDown() {
  platform::skin::set_presenter(nullptr);
  presenter.reset();
  app_.reset();
}

// Two timers, so that unwinding the loops can re-arm itself without disturbing the step timer.
gui_script::gui_script() : timer_(std::make_unique<wxTimer>()), stopper_(std::make_unique<wxTimer>()) {
  timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { next(); });
  stopper_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { stop_loops(); });
}

// Defined here because the header only forward-declares wxTimer, and unique_ptr needs the complete
// type to delete it.
gui_script::~gui_script() = default;

gui_script& gui_script::then(int pause_ms, std::function<void()> step) {
  steps_.push_back({pause_ms, nullptr, std::move(step), {}});
  return *this;
}

// The defaulted file and line are filled in at the caller, so a failure names the line that added
// the step. The 50 is both the first pause and the polling interval.
gui_script& gui_script::when(std::function<bool()> ready, std::function<void()> step, const char* file, int line) {
  const std::string where = boost::filesystem::path(file).filename().string() + ":" + std::to_string(line);
  steps_.push_back({50, std::move(ready), std::move(step), where});
  return *this;
}

int gui_script::step_limit_ms() {
  double scale = 1;
  if (const char* text = std::getenv("QEL_TEST_TIME_SCALE")) {
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    // The whole text must parse, so "2s" is refused and the scale stays 1. The upper bound keeps
    // the product within int: just under 1000 gives just under 60,000,000 ms.
    if (end != text && *end == '\0' && read > 0 && read < 1000) scale = read;
  }
  return static_cast<int>(60000 * scale);
}

void gui_script::start() {
  at_ = 0;
  waited_ms_ = 0;
  failed_ = false;
  if (!steps_.empty()) timer_->StartOnce(steps_[0].pause_ms);
}

void gui_script::next() {
  step& now = steps_[at_];
  // Counts the pauses asked for, not clock time. With a limit of 1200 ms and 50 ms polls, the 24th
  // unready poll reaches 1200 and fails.
  waited_ms_ += now.pause_ms;
  if (now.ready && !now.ready()) {
    if (waited_ms_ < step_limit_ms()) {
      timer_->StartOnce(now.pause_ms);
      return;
    }
    fail(at_);
    return;
  }
  waited_ms_ = 0;
  ++at_;
  // The index moves on and the timer is armed before the step runs, because the step may block in
  // a modal dialog whose loop has to fire the following steps. The step is called in place inside
  // the vector, so it must not add steps to this script.
  if (at_ < steps_.size()) timer_->StartOnce(steps_[at_].pause_ms);
  now.run();
}

// Takes a zero-based index and reports it from one. ADD_FAILURE does not return, so the loops are
// still ended afterwards.
void gui_script::fail(std::size_t at) {
  failed_ = true;
  std::string test = "gui_script";
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "_" + info->name();
  const std::string picture = "not_ready_" + test + "_step_" + std::to_string(at + 1);
  // Taken before any loop ends, while the dialog that held things up is still on the screen.
  const bool saved = save_screen(QEL_SCREENSHOT_DIR, picture);
  ADD_FAILURE() << "gui script: step " << at + 1 << " of " << steps_.size() << " (" << steps_[at].where
                << ") was not ready after " << step_limit_ms() / 1000 << " s"
                << (saved ? "; the screen is in " QEL_SCREENSHOT_DIR "/" + picture + ".png" : std::string());
  stop_loops();
}

// Ends what runs the script, a dialog's loop before the main loop's, again
// each turn until none is left: the test goes on after its loop with the
// step's failure told, instead of waiting for its time-out.
void gui_script::stop_loops() {
  bool ended_dialog = false;
  for (wxWindow* top : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(top);
    if (dialog && dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      ended_dialog = true;
    }
  }
  // The main loop is left for a later turn when a dialog was just ended, so that the dialog's
  // ShowModal can return first.
  if (!ended_dialog) {
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    if (active && active != wxTheApp->GetMainLoop())
      active->Exit();
    else
      wxTheApp->ExitMainLoop();
  }
  // Fires only if some loop is still turning; otherwise the pending shot goes with the script.
  stopper_->StartOnce(100);
}

bool on_screen(wxWindow* w) {
  if (!w || !w->IsShownOnScreen()) return false;
  GdkWindow* gdk = gtk_widget_get_window(w->GetHandle());
  return gdk && gdk_window_is_viewable(gdk);
}

bool allocated(wxWindow* w) {
  if (!w) return false;
  GtkAllocation given;
  gtk_widget_get_allocation(w->GetHandle(), &given);
  return given.width == w->GetSize().GetWidth() && given.height == w->GetSize().GetHeight();
}

bool placed(wxWindow* w) {
  if (!allocated(w)) return false;
  GtkWidget* widget = w->GetHandle();
  int x = 0, y = 0;
  // Fails while the widgets are not realized, which counts as not placed yet.
  if (!gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y)) return false;
  // wxWidgets' place of the window in its top window's client area.
  wxPoint at;
  // Positions are relative to the parent, so they add up: a control at (10, 20) in a panel at (5,
  // 5) must be at (15, 25) for GTK too.
  for (wxWindow* part = w; part && !part->IsTopLevel(); part = part->GetParent()) at += part->GetPosition();
  return at == wxPoint(x, y);
}

bool at_its_place(wxWindow* top) {
  if (!on_screen(top)) return false;
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(top->GetHandle()), &x, &y);
  return top->GetScreenPosition() == wxPoint(x, y) && allocated(top);
}

bool has_keyboard(wxWindow* w) {
  if (!w) return false;
  GtkWidget* widget = w->GetHandle();
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!GTK_IS_WINDOW(top)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

bool popup_shown(wxWindow* w) {
  if (!w || !GTK_IS_COMBO_BOX(w->GetHandle())) return false;
  gboolean shown = FALSE;
  g_object_get(w->GetHandle(), "popup-shown", &shown, nullptr);
  return shown;
}

std::function<bool()> clicked_into(std::function<wxWindow*()> target) {
  // Shared, so copies of the returned function keep one click time. Starting from zero makes the
  // first poll with a visible window click at once. The target is looked up on every poll and may
  // be null until its window exists.
  auto last_click = std::make_shared<wxLongLong>(0);
  return [target = std::move(target), last_click] {
    wxWindow* w = target();
    if (has_keyboard(w)) return true;
    const wxLongLong now = wxGetLocalTimeMillis();
    if (on_screen(w) && now - *last_click >= 1000) {
      click_on(w);
      *last_click = now;
    }
    return false;
  };
}

std::function<bool()> clicked_into(wxWindow* target) {
  return clicked_into([target] { return target; });
}

std::function<bool()> wheeled_until(std::function<bool()> done, int clicks) {
  auto last_turn = std::make_shared<wxLongLong>(0);
  return [done = std::move(done), clicks, last_turn] {
    if (done()) return true;
    const wxLongLong now = wxGetLocalTimeMillis();
    // Polled every 50 ms by a script, this lets about ten polls pass between turns, giving the
    // list time to react before it is scrolled further.
    if (now - *last_turn >= 500) {
      turn_wheel(clicks);
      *last_turn = now;
    }
    return false;
  };
}

void point_at(wxWindow* w) {
  ASSERT_NE(nullptr, w);
  const wxRect r = w->GetScreenRect();
  wxUIActionSimulator().MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
}

void click_on(wxWindow* w) {
  // Checked here as well, because the assertion in point_at returns only from point_at and the
  // click would still follow.
  ASSERT_NE(nullptr, w);
  point_at(w);
  wxUIActionSimulator().MouseClick();
}

namespace {

bool save_rect(const wxRect& r, const boost::filesystem::path& folder, const std::string& name) {
  boost::system::error_code ec;
  // The error is dropped because a folder that could not be made shows up as a failed save.
  boost::filesystem::create_directories(folder, ec);
  const wxImage picture = platform::ui::grab_screen(r);
  return picture.IsOk() && picture.SaveFile(wxString::FromUTF8((folder / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

}  // namespace

bool save_screenshot(wxWindow* w, const boost::filesystem::path& folder, const std::string& name) {
  if (!w) return false;
  // Paints what is pending first, since the picture is read from the screen and not from the
  // window.
  w->Update();
  return save_rect(w->GetScreenRect(), folder, name);
}

// The window must not be null. A failed grab gives an invalid colour.
wxColour screen_colour(wxWindow* w, const wxPoint& at) {
  w->Update();
  const wxImage dot = platform::ui::grab_screen(wxRect(w->ClientToScreen(at), wxSize(1, 1)));
  return dot.IsOk() ? wxColour(dot.GetRed(0, 0), dot.GetGreen(0, 0), dot.GetBlue(0, 0)) : wxColour();
}

bool turn_wheel(int clicks) { return platform::ui::turn_wheel(clicks); }

// Uses a connection of its own, so it needs no wx application. Without a display the answer is
// false.
bool selection_held(const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool held = XGetSelectionOwner(display, XInternAtom(display, name, False)) != None;
  XCloseDisplay(display);
  return held;
}

bool save_screen(const boost::filesystem::path& folder, const std::string& name) {
  return save_rect(wxRect(wxPoint(0, 0), wxGetDisplaySize()), folder, name);
}

bool escape_file_chooser(const std::function<void(wxFileDialog&)>& look, const std::function<void()>& open) {
  // GTK's chooser is no wx top-level window; its show event names it.
  struct finder : wxEventFilter {
    wxFileDialog* chooser = nullptr;
    int FilterEvent(wxEvent& e) override {
      if (auto* d = dynamic_cast<wxFileDialog*>(e.GetEventObject())) chooser = d;
      // Only watches: every event goes on to its usual handlers.
      return Event_Skip;
    }
  } find;
  wxEvtHandler::AddFilter(&find);
  bool escaped = false;
  gui_script script;
  script.when([&] { return find.chooser && on_screen(find.chooser); }, [] {})
      .then(600, [&] {  // its folder's entries drawn, for look's picture
        look(*find.chooser);
        const wxRect r = find.chooser->GetScreenRect();
        wxUIActionSimulator user;
        user.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + 10);
        user.Char(WXK_ESCAPE);
        escaped = true;
      })
      // Escape closes the chooser, which ends its loop and this script. A
      // chooser left open fails the test here, and is closed.
      .when([&] { return !find.chooser->IsModal(); }, [] {});
  // Started before the chooser opens, because open() blocks in the modal loop that runs the steps.
  // The steps hold references to locals here, which stay alive until open() returns.
  script.start();
  open();
  wxEvtHandler::RemoveFilter(&find);
  return escaped;
}

}  // namespace qel_test
