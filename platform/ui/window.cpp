/*
 * Keeps each window's own state (parent, children, flags, timer ids) and forwards the native work
 * to the application's back end. create_as gives the window a handle first, then makes the native
 * and runs on_create; destroy takes this down again, children first. A dialog uses the same path,
 * with a flag and a result that end_dialog fills in and do_modal reads after the modal run.
 * window_events opens the protected handlers to callers outside the class and filters reports of
 * the maximised state.
 */
#include "platform/ui/window.h"

#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/window_registry.h"

#include <algorithm>

namespace platform::ui {
namespace detail {
void window_destroyed(HWND handle);
}

window::window() = default;

window::~window() { destroy(); }

bool window::create_frame(const std::wstring& title, bool borderless) {
  // Checked here as well as in create_as, because borderless_ would otherwise change on a live
  // window before the second creation is refused.
  if (handle()) return false;
  borderless_ = borderless;
  return create_as(window_kind::frame, nullptr, title);
}

bool window::create_child(window& parent, int id) {
  return create_as(window_kind::child, &parent, L"", id);
}

bool window::create_as(window_kind kind, window* parent, const std::wstring& title, int id) {
  application* app = application::instance();
  if (!app) {
    platform::log_line(platform::log_level::error)
        << "window::create()--->no application: the window cannot be made";
    return false;
  }
  if (handle()) return false;
  kind_ = kind;
  parent_ = parent;
  id_ = id;
  title_ = title;
  // The same object can be created again after destroy(), so flags left from its earlier life are
  // cleared.
  visible_ = false;
  topmost_ = false;
  fixed_size_ = false;
  full_screen_ = false;
  state_ = window_state::normal;
  if (kind != window_kind::frame) borderless_ = false;
  // The handle is registered before the native is made, so the back end can already read handle()
  // inside create_native; a failure takes it out again.
  handle_ = window_registry::add(this);
  if (!app->native().create_native(*this)) {
    platform::log_line(platform::log_level::error)
        << "window::create()--->the native window could not be made";
    window_registry::remove(handle());
    handle_ = 0;
    return false;
  }
  // Linked before on_create runs, so a refusal can go through the full destroy(), which runs
  // on_destroy and unlinks the window from its parent.
  if (parent_) parent_->children_.push_back(this);
  if (on_create() == -1) {
    destroy();
    return false;
  }
  return true;
}

void window::destroy() {
  const HWND handle = this->handle();
  // A second call does nothing, which lets derived and base destructors both call destroy(). The
  // loop below ends because each child removes itself from children_.
  if (!handle) return;
  while (!children_.empty()) children_.back()->destroy();
  // Runs while the handle and the native still exist, but after the children are gone.
  on_destroy();
  application* app = application::instance();
  // Calls the back end directly: the member kill_timer would erase from timers_ while this loop
  // walks it.
  for (std::uintptr_t id : timers_) {
    if (app) app->native().kill_timer(*this, id);
  }
  timers_.clear();
  detail::window_destroyed(handle);
  if (app) app->native().destroy_native(*this);
  window_registry::remove(handle);
  // Cleared only after the back end calls, which still need handle() to tell which window is
  // meant.
  handle_ = 0;
  visible_ = false;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
}

void window::show(bool visible) {
  application* app = application::instance();
  if (!handle() || !app) return;
  visible_ = visible;
  app->native().show(*this, visible);
}

namespace {
// Null when the window has no handle or there is no application; callers then return without doing
// anything.
backend* native_of(const window& w) {
  application* app = application::instance();
  return w.handle() && app ? &app->native() : nullptr;
}
}  // namespace

void window::show_normal() {
  backend* native = native_of(*this);
  if (!native) return;
  if (state_ != window_state::normal) restore();
  show(true);
  raise();
}

void window::set_title(const std::wstring& title) {
  title_ = title;
  // A child keeps the title in title_ only; the back end is not told.
  if (backend* native = native_of(*this); native && kind() != window_kind::child) native->set_title(*this, title);
}

void set_title(HWND target, const std::wstring& title) {
  if (window* w = window_registry::find(target)) w->set_title(title);
}

void window::set_fixed_size(bool fixed) {
  backend* native = native_of(*this);
  if (!native || kind() == window_kind::child) return;
  fixed_size_ = fixed;
  native->set_fixed_size(*this, fixed);
}

void window::set_topmost(bool on) {
  backend* native = native_of(*this);
  if (!native) return;
  topmost_ = on;
  native->set_topmost(*this, on);
}

rect window::window_rect() const {
  backend* native = native_of(*this);
  return native ? native->window_rect(*this) : rect{};
}

void window::move(const rect& where) {
  if (backend* native = native_of(*this)) native->move(*this, where);
}

void window::centre() {
  backend* native = native_of(*this);
  if (!native) return;
  const rect area = work_area();
  const rect now = window_rect();
  // A 400 by 300 window in a work area of 0, 0, 1024, 728 goes to left 312, top 214. One larger
  // than the area gets a negative offset and sticks out on both sides.
  const int left = area.left + (area.width() - now.width()) / 2;
  const int top = area.top + (area.height() - now.height()) / 2;
  move(rect{left, top, left + now.width(), top + now.height()});
}

void window::minimise() {
  backend* native = native_of(*this);
  if (!native || kind() == window_kind::child) return;
  state_ = window_state::minimised;
  native->set_state(*this, state_);
}

void window::maximise() {
  backend* native = native_of(*this);
  if (!native || kind() == window_kind::child) return;
  // state_ is left alone here; window_events::maximised sets it when the native reports the
  // change.
  native->set_state(*this, window_state::maximised);
}

void window::restore() {
  backend* native = native_of(*this);
  if (!native || kind() == window_kind::child) return;
  const bool was_maximised = state_ == window_state::maximised;
  // Set before the back end is called, so a report of "not maximised" that follows is no change to
  // window_events::maximised, and on_state runs once, from here.
  state_ = window_state::normal;
  native->set_state(*this, state_);
  if (was_maximised) on_state(state_);
}

void window::set_full_screen(bool on) {
  backend* native = native_of(*this);
  if (!native || kind() == window_kind::child || full_screen_ == on) return;
  full_screen_ = on;
  native->set_full_screen(*this, on);
}

void window::raise() {
  if (backend* native = native_of(*this)) native->raise(*this);
}

bool window::on_key_down(unsigned key) {
  if (key != VK_ESCAPE) return false;
  on_escape();
  return true;
}

rect work_area() {
  application* app = application::instance();
  return app ? app->native().work_area() : rect{};
}

point cursor_pos() {
  application* app = application::instance();
  return app ? app->native().cursor_pos() : point{};
}

bool window::post(UINT id, WPARAM wparam, LPARAM lparam) const {
  return ui::post(handle(), id, wparam, lparam);
}

LRESULT window::send(UINT id, WPARAM wparam, LPARAM lparam) const {
  return ui::send(handle(), id, wparam, lparam);
}

void window::set_timer(std::uintptr_t id, unsigned ms) {
  application* app = application::instance();
  if (!handle() || !app) return;
  timers_.insert(id);
  app->native().set_timer(*this, id, ms);
}

void window::kill_timer(std::uintptr_t id) {
  application* app = application::instance();
  // An id that is not in timers_ stops here, so the back end hears only of timers this window has
  // set.
  if (!handle() || !app || timers_.erase(id) == 0) return;
  app->native().kill_timer(*this, id);
}

dialog::~dialog() { destroy(); }

int dialog::do_modal() {
  application* app = application::instance();
  if (!app) return -1;
  // Reset for each run, since one dialog object may be run several times and must not see the
  // previous result.
  ended_ = false;
  modeless_ = false;
  result_ = IDCANCEL;
  if (!create_as(window_kind::dialog, owner_, L"")) return -1;
  int result;
  {
    // The scope covers the modal run alone and ends before the dialog is destroyed.
    const modal_scope modal;
    result = app->native().run_modal(*this);
  }
  // A value given to end_dialog wins over the back end's own; the latter counts only when the run
  // stopped without end_dialog.
  if (ended_) result = result_;
  destroy();
  return result;
}

bool dialog::create_modeless(window* owner) {
  if (owner) owner_ = owner;
  ended_ = false;
  modeless_ = true;
  result_ = IDCANCEL;
  return create_as(window_kind::dialog, owner_, L"");
}

void dialog::end_dialog(int result) {
  // Stored before the back end is told, so the result is in place when run_modal returns. A later
  // call overwrites an earlier one.
  result_ = result;
  ended_ = true;
  // There is no modal loop to stop here, so the window is only hidden and the result kept.
  if (modeless_) {
    if (handle()) show(false);
    return;
  }
  application* app = application::instance();
  if (handle() && app) app->native().end_modal(*this, result);
}

int window_events::create(window& w) { return w.on_create(); }
void window_events::close(window& w) { w.on_close(); }
bool window_events::key_down(window& w, unsigned key) { return w.on_key_down(key); }
void window_events::size(window& w, int width, int height) { w.on_size(width, height); }
void window_events::maximised(window& w, bool on) {
  const window_state now = on ? window_state::maximised : window_state::normal;
  // Only a change between maximised and normal: a minimised window that
  // was not maximised stays minimised.
  if (on == (w.state_ == window_state::maximised)) return;
  // Updated before the handler runs, so on_state sees the new value in state(). Repeated reports
  // of the same state have already returned above.
  w.state_ = now;
  w.on_state(now);
}
bool window_events::pointer(window& w, const pointer_event& e) { return w.on_pointer(e); }
void window_events::timer(window& w, std::uintptr_t id) { w.on_timer(id); }
// The message goes by reference, so the handler can take its record out; one it leaves stays with
// the caller's message.
LRESULT window_events::deliver(window& w, message& m) { return w.on_message(m); }

}  // namespace platform::ui
