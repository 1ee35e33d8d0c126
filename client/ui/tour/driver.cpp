/*
 * Plays a list of steps against the running client by polling. A one-shot timer calls tick, tick
 * hands the current step to attempt, and the answer (waiting, done or failed) decides whether the
 * step is tried again, closed with a picture, or ends the tour. Input is sent once per step:
 * acted_ records that it went out and acted_at_ when, and later ticks only watch the time or the
 * state of the window. Progress goes to the gallery's folder after each finished step, and before
 * a restart or a second copy, so that another process can take over at the right index.
 */
#include "client/ui/tour/driver.h"

#include "client/core/log.h"
#include "client/ui/tour/log_watch.h"
#include "client/ui/tour/tour_desktop.h"
#include "platform/codepage/codepage.h"
#include "platform/process/process.h"
#include "platform/skin/toolkit.h"
#include "platform/skin/wx/wx_presenter.h"
#include "platform/ui/application.h"
#include "platform/ui/wx/screen_grab.h"
#include "platform/ui/wx/wheel.h"
#include "platform/ui/wx/wx_backend.h"

#include <boost/filesystem/operations.hpp>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>

namespace qel::tour {
namespace fs = boost::filesystem;
using clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The gap between the end of one tick and the next. The timer is one-shot and rearmed by hand, so
// a slow attempt cannot pile up ticks behind it.
constexpr auto tick_period = 50ms;
// How long a click looks for its control before it fails.
constexpr auto find_limit = 5000ms;
// How long input is given to take effect before the step's screenshot.
constexpr auto settle_time = 300ms;
// From the pointer's move over a control to the wheel's turn there.
constexpr auto wheel_delay = 100ms;

// Lines carry the "tour--->" mark so that the driver's own messages can be told from the client's
// in the shared log.
void log_line(qel::log::severity_level level, const std::string& text) {
  BOOST_LOG_SEV(qel::log::instance(), level) << "tour--->" << text;
}

std::wstring wide(const std::string& text) { return platform::ansi_to_wide(text); }

// The newest shown window drawn as that skin window, or 0.
platform::ui::HWND find_window(const std::string& name) {
  for (platform::ui::HWND w : platform::skin::FindSkinWindows(wide(name).c_str())) {
    wxWindow* native = platform::ui::wx_backend::native(w);
    if (native && native->IsShownOnScreen()) return w;
  }
  return 0;
}

using presenter = platform::skin::wx_presenter;

// Both the skin model and the native window must say the control is shown. A null handle gives
// false before the presenter is asked for its native.
bool on_screen(const presenter& p, platform::skin::control c) {
  if (!c || !platform::skin::Plugin_IsVisible(c)) return false;
  wxWindow* native = p.native(c);
  return native && native->IsShownOnScreen();
}

// Shown and not scrolled out of sight: the control's middle lies inside
// every window that holds it (a list's row above or below the list's window
// is shown but cannot be seen or clicked).
bool in_view(const presenter& p, platform::skin::control c) {
  if (!on_screen(p, c)) return false;
  wxWindow* native = p.native(c);
  const wxRect r = native->GetScreenRect();
  // Only the middle is tested, so a row cut in half by its list still counts while its middle is
  // inside. With left 100 and width 50 the middle is at x = 125.
  const wxPoint middle(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
  for (wxWindow* w = native->GetParent(); w; w = w->GetParent()) {
    if (!w->GetScreenRect().Contains(middle)) return false;
    // The top-level window has been tested by now. Going on to its own parent would test a dialog
    // against its owner, which it may lie outside of.
    if (w->IsTopLevel()) break;
  }
  return true;
}

// The first control under `at` (depth first) whose name matches the pattern
// and that the user sees, or a null handle.
platform::skin::control find_shown(const presenter& p, platform::skin::control at, const std::wstring& pattern) {
  for (platform::skin::control c = at.first_child(); c; c = c.next_sibling()) {
    // A control is tested before its children, so an outer match wins over an inner one. A match
    // that is out of view does not end the search: its children and later siblings are still
    // tried.
    if (platform::skin::MatchString(pattern.c_str(), c.name().c_str()) && in_view(p, c)) return c;
    if (platform::skin::control inner = find_shown(p, c, pattern)) return inner;
  }
  return platform::skin::control();
}

// The control of that name in the skin window: the first that shows on the
// screen, as a user would see it (a list's clones may share a name with a
// hidden one), else the first of the name. A name ending in "*" matches any
// rest, so a tour can name a clone by its template's name.
platform::skin::control find_control(const presenter& p, const std::string& window, const std::string& name) {
  const platform::ui::HWND w = find_window(window);
  if (!w) return platform::skin::control();
  const std::wstring pattern = wide(name);
  const platform::skin::control first = platform::skin::GetPluginByName(w, pattern.c_str());
  if (in_view(p, first)) return first;
  // The window's root control is looked up by the window's own name. The search covers what lies
  // below the root, not the root itself.
  const platform::skin::control root = platform::skin::GetPluginByName(w, wide(window).c_str());
  if (const platform::skin::control shown = root ? find_shown(p, root, pattern) : platform::skin::control()) return shown;
  // A hidden match is still returned, so that click_step can report "not shown" apart from "no
  // such control". Callers must check visibility themselves.
  return first;
}

// What a control shows: the text of the box it hosts (a prompt's message
// sits in one), else its own.
std::wstring shown_text(platform::skin::control c) {
  if (const platform::ui::HWND hosted = c.props().hosted) {
    // The cast gives null for a missing native as well as for another kind of window; both fall
    // back to the control's own text.
    if (auto* box = dynamic_cast<wxTextCtrl*>(platform::ui::wx_backend::native(hosted))) {
      return box->GetValue().ToStdWstring();
    }
  }
  return c.text();
}

// The items of a list that show on the screen (the model's flag alone goes
// before the natives are made and drawn).
int shown_items(const presenter& p, platform::skin::control list) {
  int count = 0;
  for (auto c = list.first_child(); c; c = c.next_sibling()) {
    // Direct children only. The test is on_screen and not in_view, so rows scrolled out of the
    // list's window are counted too.
    if (c.props().visible && on_screen(p, c)) ++count;
  }
  return count;
}

// A key's code and modifiers from "Ctrl+Shift+A", "Enter", "F5" or "x";
// false for a name it does not know.
bool parse_key(std::string name, int& code, int& modifiers) {
  static const std::map<std::string, int> named = {
      {"Enter", WXK_RETURN}, {"Escape", WXK_ESCAPE}, {"Tab", WXK_TAB},     {"Back", WXK_BACK},
      {"Delete", WXK_DELETE}, {"Up", WXK_UP},        {"Down", WXK_DOWN},   {"Left", WXK_LEFT},
      {"Right", WXK_RIGHT},  {"Home", WXK_HOME},     {"End", WXK_END},     {"Space", WXK_SPACE},
      {"PageUp", WXK_PAGEUP}, {"PageDown", WXK_PAGEDOWN}};
  static const std::map<std::string, int> prefixes = {
      {"Ctrl+", wxMOD_CONTROL}, {"Alt+", wxMOD_ALT}, {"Shift+", wxMOD_SHIFT}};
  modifiers = wxMOD_NONE;
  // Passes repeat until one strips nothing, so prefixes may come in any order although the map is
  // walked alphabetically. "Shift+Ctrl+A" loses "Shift+" in the first pass and "Ctrl+" in the
  // second, which leaves "A" with both modifiers.
  for (bool again = true; again;) {
    again = false;
    for (const auto& [prefix, mod] : prefixes) {
      // The name must be longer than the prefix, so a bare "Ctrl+" keeps its text and is refused
      // at the end instead of becoming an empty name.
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
        modifiers |= mod;
        name.erase(0, prefix.size());
        again = true;
      }
    }
  }
  if (auto it = named.find(name); it != named.end()) {
    code = it->second;
    return true;
  }
  // A lone "F" is too short for this branch and is taken below as a letter. "F5" gives n = 5 and
  // the code WXK_F1 + 4.
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) {
      code = WXK_F1 + n - 1;
      return true;
    }
  }
  // A single ASCII character stands for itself, with its case kept.
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) < 0x80) {
    code = static_cast<unsigned char>(name[0]);
    return true;
  }
  return false;
}

// A path starting with "$NAME/" from the environment variable NAME (a file
// the demo put in its own folders); other paths as they are. Nothing when the
// variable is not set.
std::optional<std::string> expand_variable(const std::string& path) {
  if (path.empty() || path[0] != '$') return path;
  // For "$HOME/a.txt" the slash is at 5, the name is the 4 characters "HOME", and the rest
  // "/a.txt" is added with its slash. Without a slash the whole path is the name and the value
  // alone is returned.
  const std::size_t slash = path.find('/');
  const std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
  // A variable that is set but empty counts as not set; otherwise "$NAME/x" would turn into the
  // absolute path "/x".
  if (!value || !*value) return std::nullopt;
  return value + (slash == std::string::npos ? std::string() : path.substr(slash));
}

}  // namespace

bool screenshot(const fs::path& file, bool whole_screen) {
  wxRect area;
  for (wxWindow* top : wxTopLevelWindows) {
    // Leaving the loop at once keeps the area empty, which below means the whole screen.
    if (whole_screen) break;
    if (!top->IsShownOnScreen()) continue;
    // Pending repaints are drawn now, before the pixels are read from the screen.
    top->Update();
    area = area.IsEmpty() ? top->GetScreenRect() : area.Union(top->GetScreenRect());
  }
  const wxRect screen = wxDisplay(0u).GetGeometry();
  // Windows may reach past the edge of the first display, and only the part on it can be grabbed.
  // If nothing of them is on it, the area is empty and the call fails.
  area = area.IsEmpty() ? screen : area.Intersect(screen);
  if (area.IsEmpty()) return false;
  const wxImage picture = platform::ui::grab_screen(area);
  if (!picture.IsOk()) return false;
  return picture.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
}

// The order of the members in the class matters here: options_ is filled before gallery_ reads its
// folder, and desktop_ is made before it is handed to install. The raw pointer stays for arming
// and asking, while ownership passes to install, which gives back the desktop it replaced.
driver::driver(options o, std::vector<step> steps, std::shared_ptr<platform::skin::wx_presenter> presenter)
    : options_(std::move(o)),
      steps_(std::move(steps)),
      presenter_(std::move(presenter)),
      desktop_(new tour_desktop),
      replaced_desktop_(platform::desktop::install(std::unique_ptr<platform::desktop::desktop>(desktop_))),
      gallery_(options_.out),
      timer_(std::make_unique<wxTimer>()) {
  timer_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
  // A tray icon only where the desktop has a tray: without one (a bare X
  // server) the client shows what it shows there, its caption's menu.
  desktop_->set_tray_available(replaced_desktop_ && replaced_desktop_->tray_available());
  // Only a tour run from its first step clears the folder. A process that takes over later must
  // keep the earlier pictures and figures.
  if (options_.from == 0) gallery_.reset();
}

// The timer is stopped first, as its handler uses this object. The join blocks until a second copy
// still running has ended, and then the earlier desktop is put back.
driver::~driver() {
  timer_->Stop();
  if (copy_.joinable()) copy_.join();
  platform::desktop::install(std::move(replaced_desktop_));
}

// `from` is a zero-based index, while log lines and picture names count from 1. The program's own
// path is not included; whoever starts the process supplies it.
std::vector<std::string> driver::tour_arguments(std::size_t from) const {
  return {"--tour", options_.file.string(), "--tour-out", options_.out.string(), "--tour-from",
          std::to_string(from)};
}

void driver::add_figures(const std::string& line) { gallery_.add_figures(line); }

void driver::start() {
  index_ = options_.from;
  log_line(qel::log::info, "running " + options_.file.string() + " from step " + std::to_string(index_ + 1) +
                               " of " + std::to_string(steps_.size()));
  // Nothing runs yet: the first step begins in the event loop, one tick period later.
  timer_->StartOnce(static_cast<int>(tick_period.count()));
}

// Measured from the step's first tick and not from its input, so the limits cover the search and
// the waiting together.
std::chrono::milliseconds driver::elapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - step_start_);
}

void driver::tick() {
  if (ended_) return;
  // Also reached at once by an empty tour or a start index past the last step; both end with 0.
  if (index_ >= steps_.size()) {
    end(0);
    return;
  }
  const step& s = steps_[index_];
  // The first tick of a step resets what the step before left behind. finish_step and copy_ended
  // clear begun_ to ask for this; a step that skipped it would see the old acted_ and send no
  // input.
  if (!begun_) {
    begun_ = true;
    acted_ = false;
    wheel_turned_ = false;
    step_start_ = clock::now();
    log_line(qel::log::info, "step " + s.name + ": " + s.text());
  }
  const result r = attempt(s);
  // A restart step ends the tour inside attempt, and its "waiting" must not arm the timer again.
  if (ended_) return;
  if (r.state == result::failed) {
    fail_step(s, r.detail);
    return;
  }
  if (r.state == result::done) finish_step(s);
  // `s` is still the step just tried, even though finish_step has moved index_ on. A "second" step
  // gets no further ticks, because copy_ended starts the timer again when the copy is over.
  if (!ended_ && s.action != "second") timer_->StartOnce(static_cast<int>(tick_period.count()));
}

// Called once per tick for the same step, so it must return quickly and must not repeat input.
// Waiting is done by returning `waiting`, which lets the client's event loop handle the input in
// between.
driver::result driver::attempt(const step& s) {
  const auto settled = [&] { return acted_ && clock::now() - acted_at_ >= settle_time; };
  // Sends the input on the first call only, then reports waiting until settle_time has passed.
  // With ticks 50 ms apart, input sent at 0 ms is done at the first tick at or after 300 ms.
  const auto act = [&](const std::function<void()>& input) {
    if (!acted_) {
      input();
      acted_ = true;
      acted_at_ = clock::now();
    }
    return result{settled() ? result::done : result::waiting, ""};
  };
  if (s.action == "click" || s.action == "double" || s.action == "point" || s.action == "wheel") return click_step(s);
  if (s.action == "rclick") return right_click_step(s);
  if (s.action == "drag") return drag_step(s);
  if (s.action == "type") {
    return act([&] { wxUIActionSimulator().Text(s.args[0].c_str()); });
  }
  if (s.action == "key") {
    int code = 0;
    int modifiers = 0;
    // The detail is worded to follow "waited for", which fail_step puts in front of it. The same
    // holds for each failure detail here.
    if (!parse_key(s.args[0], code, modifiers)) return {result::failed, "a key named " + s.args[0]};
    return act([&] { wxUIActionSimulator().Char(code, modifiers); });
  }
  if (s.action == "wait") return wait_step(s);
  if (s.action == "pause") {
    return {elapsed() >= parse_limit(s.args[0]) ? result::done : result::waiting, ""};
  }
  // Nothing to do, since finish_step takes a picture of every step that is done.
  if (s.action == "shot") return {result::done, ""};
  if (s.action == "restart") {
    // finish_step is not reached for this step, so its picture, gallery entry and progress are
    // written here, before the application is told to quit.
    shoot(s, false);
    gallery_.add({gallery_.picture_name(index_, s.name, false), s.name + ": " + s.text(), false, ""});
    gallery_.save_progress({index_ + 1, false, 0});
    restart_ = tour_arguments(index_ + 1);
    log_line(qel::log::info, "restarting the client; the tour goes on in the new process");
    // Set so that tick returns without rearming the timer. The tour is not closed through end,
    // which would save it as done and leave nothing for the next process.
    ended_ = true;
    if (auto* app = platform::ui::application::instance()) app->quit(0);
    return {result::waiting, ""};
  }
  if (s.action == "second") return second_step(s);
  return desktop_step(s);
}

// Menu, choose and cancel steps only arm an answer and are done at once. They must therefore come
// before the step that opens the menu or chooser.
driver::result driver::desktop_step(const step& s) {
  if (s.action == "menu") {
    desktop_->arm_menu(s.args[0]);
  } else if (s.action == "choose") {
    std::vector<fs::path> paths;
    for (const std::string& p : s.args) {
      const std::optional<std::string> expanded = expand_variable(p);
      if (!expanded) return {result::failed, "the environment variable of " + p + " to be set"};
      // Relative paths start from the tour file's folder, not from the working directory. An unset
      // variable returns before arm_paths, so no partial list is armed.
      paths.push_back(fs::absolute(*expanded, options_.file.parent_path()));
    }
    desktop_->arm_paths(paths);
  } else if (s.action == "cancel") {
    desktop_->arm_cancel();
  } else if (s.action == "tray") {
    if (!desktop_->tray()) {
      // The client may put up its tray icon late, so the step polls for it up to the limit.
      if (elapsed() < find_limit) return {result::waiting, ""};
      return {result::failed, "a tray icon (" + std::to_string(find_limit.count()) + " ms) to " + s.text()};
    }
    if (s.args[0] == "click") {
      desktop_->click();
    } else if (s.args[0] == "double") {
      desktop_->double_click();
    } else {
      desktop_->right_click();
    }
  }
  return {result::done, ""};
}

bool driver::desktop_condition(const step& s) const {
  const std::string& kind = s.args[1];
  // Tested before args[2] is read, because this condition takes no text.
  if (kind == "answered") return desktop_->waiting_answers() == 0;
  const std::string& text = s.args[2];
  if (kind == "opened") {
    for (const std::string& address : desktop_->opened()) {
      if (address.find(text) != std::string::npos) return true;
    }
    return false;
  }
  const std::wstring wanted = wide(text);
  // A match is a substring of either the title or the text, in notifications and balloons alike.
  for (const auto* notices : {&desktop_->notifications(), &desktop_->balloons()}) {
    for (const auto& n : *notices) {
      if (n.title.find(wanted) != std::wstring::npos || n.text.find(wanted) != std::wstring::npos) return true;
    }
  }
  return false;
}

// Goes through phases over several ticks: look for the control, send the input, let it settle. A
// wheel step has one phase more, between the pointer's move and the turn.
driver::result driver::click_step(const step& s) {
  if (acted_ && s.action == "wheel" && !wheel_turned_) {
    // The wheel turns once the pointer is there.
    if (clock::now() - acted_at_ < wheel_delay) return {result::waiting, ""};
    if (!platform::ui::turn_wheel(std::stoi(s.args[2])))
      return {result::failed, "the X server's XTest extension to turn the wheel"};
    wheel_turned_ = true;
    // The settle time starts again from the turn. A wheel step thus takes at least 100 ms after
    // the move and 300 ms more after the turn.
    acted_at_ = clock::now();
    return {result::waiting, ""};
  }
  if (acted_) return {clock::now() - acted_at_ >= settle_time ? result::done : result::waiting, ""};
  // Looked up anew on each tick, since the window may open or the control be enabled while the
  // step waits.
  const platform::skin::control c = find_control(*presenter_, s.args[0], s.args[1]);
  wxWindow* native = c ? presenter_->native(c) : nullptr;
  if (!native || !native->IsShownOnScreen() || !native->IsEnabled()) {
    if (elapsed() < find_limit) return {result::waiting, ""};
    // Names the first thing that is missing: the window, then the control in it, then its being
    // shown and enabled.
    std::string why = !find_window(s.args[0])  ? "the window " + s.args[0] + " to be open"
                      : !c                     ? "a control named " + s.args[1] + " in the window " + s.args[0]
                                               : "the control " + s.args[1] + " of " + s.args[0] + " to be shown and enabled";
    const char* what = s.action == "point" ? " to point at it" : s.action == "wheel" ? " to turn the wheel over it" : " to click it";
    return {result::failed, why + " (" + std::to_string(find_limit.count()) + " ms)" + what};
  }
  const wxRect r = native->GetScreenRect();
  wxPoint at(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
  if (s.args.size() == 4) {
    const int x = std::stoi(s.args[2]), y = std::stoi(s.args[3]);
    // Negative offsets count back from the right or bottom edge. GetRight is the last column
    // inside, so with left 100 and width 50, x = 0 gives 100, x = -1 gives 149 and x = -10 gives
    // 140.
    at = wxPoint(x < 0 ? r.GetRight() + 1 + x : r.GetLeft() + x, y < 0 ? r.GetBottom() + 1 + y : r.GetTop() + y);
  }
  wxUIActionSimulator user;
  user.MouseMove(at);
  // "point" and "wheel" steps send only the move.
  if (s.action == "click") user.MouseClick();
  if (s.action == "double") user.MouseDblClick();
  acted_ = true;
  acted_at_ = clock::now();
  return {result::waiting, ""};
}

driver::result driver::right_click_step(const step& s) {
  if (acted_) return {clock::now() - acted_at_ >= settle_time ? result::done : result::waiting, ""};
  const platform::ui::HWND w = find_window(s.args[0]);
  wxWindow* native = w ? platform::ui::wx_backend::native(w) : nullptr;
  if (!native) {
    if (elapsed() < find_limit) return {result::waiting, ""};
    return {result::failed, "the window " + s.args[0] + " to be open (" + std::to_string(find_limit.count()) +
                                " ms) to right-click it"};
  }
  wxUIActionSimulator user;
  // The offsets count from the skin window's top left corner; no control is looked up.
  user.MouseMove(native->GetScreenPosition() + wxPoint(std::stoi(s.args[1]), std::stoi(s.args[2])));
  user.MouseClick(wxMOUSE_BTN_RIGHT);
  acted_ = true;
  acted_at_ = clock::now();
  return {result::waiting, ""};
}

driver::result driver::drag_step(const step& s) {
  const platform::ui::HWND w = find_window(s.args[0]);
  wxWindow* native = w ? platform::ui::wx_backend::native(w) : nullptr;
  // The grab point is measured from the skin window, but arrival is checked on its top-level
  // window, which is the one that moves.
  wxWindow* top = native ? wxGetTopLevelParent(native) : nullptr;
  if (!top) {
    if (elapsed() < find_limit) return {result::waiting, ""};
    return {result::failed, "the window " + s.args[0] + " to be open (" + std::to_string(find_limit.count()) +
                                " ms) to drag it"};
  }
  if (!acted_) {
    const int x = std::stoi(s.args[1]), y = std::stoi(s.args[2]);
    const int dx = std::stoi(s.args[3]), dy = std::stoi(s.args[4]);
    const wxPoint from = native->GetScreenPosition() + wxPoint(x, y);
    // Taken before any input, while the window is still at its old place.
    drag_target_ = top->GetPosition() + wxPoint(dx, dy);
    // Several moves, as a hand would make them: the window follows each.
    constexpr int moves = 4;
    wxUIActionSimulator user;
    user.MouseMove(from);
    user.MouseDown();
    // Multiplying before dividing makes the last move land on the full offset: dx = 10 gives 2, 5,
    // 7 and 10.
    for (int i = 1; i <= moves; ++i) user.MouseMove(from + wxPoint(dx * i / moves, dy * i / moves));
    user.MouseUp();
    acted_ = true;
    acted_at_ = clock::now();
    return {result::waiting, ""};
  }
  // The window may arrive some time after the button is released, so its position is checked on
  // later ticks. The settle time still counts from the release, not from the arrival.
  if (top->GetPosition() == drag_target_) {
    return {clock::now() - acted_at_ >= settle_time ? result::done : result::waiting, ""};
  }
  if (elapsed() < find_limit) return {result::waiting, ""};
  const wxPoint at = top->GetPosition();
  return {result::failed, "the window at (" + std::to_string(drag_target_.x) + ", " + std::to_string(drag_target_.y) +
                              ") after the drag; it is at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")"};
}

// args[0] is the limit, args[1] the kind of condition and the rest its operands. The condition is
// tested before the limit, so one that comes true on a late tick still passes.
driver::result driver::wait_step(const step& s) {
  const std::string& kind = s.args[1];
  bool holds = false;
  if (kind == "window") {
    holds = find_window(s.args[2]) != 0;
  } else if (kind == "shown" || kind == "hidden") {
    const platform::skin::control c = find_control(*presenter_, s.args[2], s.args[3]);
    // With no window or no control `shown` is false, so "hidden" also holds when the window is not
    // open at all.
    const bool shown = c && in_view(*presenter_, c);
    holds = kind == "shown" ? shown : !shown;
  } else if (kind == "items") {
    const platform::skin::control c = find_control(*presenter_, s.args[2], s.args[3]);
    holds = c && shown_items(*presenter_, c) == std::stoi(s.args[4]);
  } else if (kind == "text") {
    const platform::skin::control c = find_control(*presenter_, s.args[2], s.args[3]);
    holds = c && shown_text(c) == wide(s.args[4]);
  } else if (kind == "size") {
    const platform::ui::HWND w = find_window(s.args[2]);
    wxWindow* top = w ? wxGetTopLevelParent(platform::ui::wx_backend::native(w)) : nullptr;
    const platform::skin::control root = w ? platform::skin::GetPluginByName(w, wide(s.args[2]).c_str()) : platform::skin::control();
    const wxSize wanted(std::stoi(s.args[3]), std::stoi(s.args[4]));
    // The native window and the skin's root must both have the size; the native one alone could be
    // ahead of the skin's layout.
    holds = top && top->GetSize() == wanted && root.width() == wanted.GetWidth() && root.height() == wanted.GetHeight();
  } else if (kind == "log") {
    holds = log_seen(s.args[2]);
  } else {
    holds = desktop_condition(s);
  }
  // Once it holds, the screen is given time to draw it before the picture.
  if (acted_) return {clock::now() - acted_at_ >= settle_time ? result::done : result::waiting, ""};
  // The condition needs to hold just once. From then on only the settle time counts, even if the
  // condition stops holding.
  if (holds) {
    acted_ = true;
    acted_at_ = clock::now();
    return {result::waiting, ""};
  }
  const std::chrono::milliseconds limit = parse_limit(s.args[0]);
  if (elapsed() < limit) return {result::waiting, ""};
  // A copy without the limit and the kind, so that the message shows the condition alone: args
  // {limit, "window", "main"} become the action "window" with {"main"}.
  step condition = s;
  condition.action = kind;
  condition.args.erase(condition.args.begin(), condition.args.begin() + 2);
  return {result::failed, condition.text() + " (" + std::to_string(limit.count()) + " ms)"};
}

driver::result driver::second_step(const step& s) {
  if (acted_) return {result::waiting, ""};
  acted_ = true;
  // Picture, entry and progress must be written before the copy starts: it works in the same
  // folder, and copy_ended compares the saved index to see how far the tour got.
  shoot(s, false);
  gallery_.add({gallery_.picture_name(index_, s.name, false), s.name + ": " + s.text(), false, ""});
  gallery_.save_progress({index_ + 1, false, 0});
  // The step's own arguments come first, then those that make the copy continue the tour.
  std::vector<std::string> arguments = s.args;
  for (std::string& a : tour_arguments(index_ + 1)) arguments.push_back(std::move(a));
  log_line(qel::log::info, "starting a second copy; the tour goes on in it");
  const fs::path program = options_.program;
  // run_process waits for the copy to end, so it runs off the UI thread, with copies of the
  // program's path and the arguments.
  copy_ = std::thread([this, program, arguments] {
    const platform::process_outcome o = platform::run_process(program, arguments, 65536);
    // An exit code is passed on as it is, death by signal 9 becomes 137, and a program that did
    // not start gives -1.
    const int code = o.started ? (o.exited ? o.exit_code : 128 + o.signal) : -1;
    // Back to the UI thread, the only one that may touch the driver's state.
    wxTheApp->CallAfter([this, code, output = o.output_tail] { copy_ended(code, output); });
  });
  return {result::waiting, ""};
}

// Runs on the UI thread once the copy is over and decides from the saved progress, which the copy
// may have moved on. The thread has already posted its result, so the join is short.
void driver::copy_ended(int exit_code, const std::string& output) {
  if (copy_.joinable()) copy_.join();
  std::cerr << output;
  const std::optional<progress> p = gallery_.load_progress();
  // The copy finished the tour, well or badly. Its saved code becomes this process's code, and the
  // final state is already on disk.
  if (p && p->done) {
    log_line(qel::log::info, "the second copy ended the tour with " + std::to_string(p->code));
    ended_ = true;
    if (auto* app = platform::ui::application::instance()) app->quit(p->code);
    return;
  }
  const step& s = steps_[index_];
  // With this step at index 4, second_step saved 5. A copy that ran no steps leaves 5 and the tour
  // goes on there; one that ran two leaves 7. A missing state, an index not past this step or a
  // bad exit fails the step.
  if (exit_code != 0 || !p || p->next <= index_) {
    fail_step(s, "the second copy to run the tour or end well (it ended with " + std::to_string(exit_code) + ")");
    return;
  }
  log_line(qel::log::info, "the second copy ended without the tour; it goes on here");
  index_ = p->next;
  begun_ = false;
  timer_->StartOnce(static_cast<int>(tick_period.count()));
}

std::string driver::shoot(const step& s, bool failed) {
  // Uses index_, so it must be called before the index moves on.
  const std::string name = gallery_.picture_name(index_, s.name, failed);
  // A drag's picture is the whole screen, so that the move shows.
  if (!screenshot(gallery_.folder() / name, s.action == "drag")) log_line(qel::log::warning, "no screenshot for " + name);
  // A picture that could not be saved is only logged; the step keeps its result and its gallery
  // entry.
  return name;
}

void driver::finish_step(const step& s) {
  const std::string file = shoot(s, false);
  gallery_.add({file, s.name + ": " + s.text(), false, ""});
  // Moved on after the picture is named and before progress is saved, so that the state file names
  // the next step to run.
  ++index_;
  begun_ = false;
  gallery_.save_progress({index_, false, 0});
}

// index_ stays on the failed step, and end(1) saves the tour as done, so no other process goes on
// with it.
void driver::fail_step(const step& s, const std::string& detail) {
  const std::string file = shoot(s, true);
  gallery_.add({file, s.name + ": " + s.text(), true, "waited for " + detail});
  const std::string message = "step " + s.name + " (" + options_.file.filename().string() + " line " +
                              std::to_string(s.line) + ": " + s.text() + ") failed: waited for " + detail;
  std::cerr << "tour: " << message << "\ntour: screenshot " << (gallery_.folder() / file).string() << std::endl;
  log_line(qel::log::error, message);
  end(1);
}

void driver::end(int code) {
  ended_ = true;
  timer_->Stop();
  // Saved before quitting, because a process waiting for this one reads the outcome from here.
  gallery_.save_progress({index_, true, code});
  if (code == 0) log_line(qel::log::info, "all " + std::to_string(steps_.size()) + " steps done");
  std::cerr << "tour: " << (code == 0 ? "done" : "failed") << "; gallery "
            << (gallery_.folder() / "index.html").string() << std::endl;
  quit_when_no_modal(code);
}

void driver::quit_when_no_modal(int code) {
  // A modal dialog runs a loop of its own over the main loop, and the
  // toolkit's quit ends the innermost loop: each modal dialog is closed (as
  // its close box would) and the main loop is ended once they are all gone.
  bool modal_open = false;
  for (wxWindow* top : wxTopLevelWindows) {
    auto* modal = dynamic_cast<wxDialog*>(top);
    if (modal && modal->IsModal()) {
      // Closing only starts the unwinding of the dialog's loop, so the check is repeated from the
      // event loop until no modal dialog is left.
      modal->Close();
      modal_open = true;
    }
  }
  if (modal_open) {
    wxTheApp->CallAfter([this, code] { quit_when_no_modal(code); });
  } else if (auto* app = platform::ui::application::instance()) {
    app->quit(code);
  }
}

}  // namespace qel::tour
