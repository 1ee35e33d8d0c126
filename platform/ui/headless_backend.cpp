/*
 * Stands in for native windows with plain records: rectangles, timers, message boxes and a message
 * queue. Messages may be queued from any thread and are delivered either by pump, until the queue
 * is empty, or by run, which blocks until quit. Time moves only through advance, and modal dialogs
 * are answered by functions pushed beforehand. The mutex covers the queue and the quit fields; the
 * rest is touched without a lock and belongs to the UI thread.
 */
#include "platform/ui/headless_backend.h"

#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "platform/ui/window_registry.h"

#include <algorithm>

namespace platform::ui {

std::unique_ptr<message> headless_backend::next_message() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return nullptr;
  std::unique_ptr<message> m = std::move(queue_.front());
  queue_.pop_front();
  return m;
}

std::size_t headless_backend::pump() {
  application* app = application::instance();
  std::size_t delivered = 0;
  // Messages that handlers queue meanwhile are delivered in the same call. Each one leaves the
  // queue before its handler runs, with the lock released, so handlers may queue more.
  while (std::unique_ptr<message> m = next_message()) {
    if (app) app->deliver(*m);
    ++delivered;
  }
  return delivered;
}

std::size_t headless_backend::queued() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void headless_backend::advance(unsigned ms) {
  const std::uint64_t until = now_ + ms;
  for (;;) {
    // Searched afresh each round, because a handler may set or kill timers. From time 0,
    // advance(100) fires a 40 ms timer at 40 and 80, then leaves the clock at 100 and the timer
    // due at 120.
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const timer& a, const timer& b) { return a.due < b.due; });
    if (next == timers_.end() || next->due > until) break;
    now_ = next->due;
    // Set before the handler runs, which may remove this timer and invalidate the iterator; window
    // and id are copied for the same reason. At least 1 ms is added, or a zero period would keep
    // this loop from ending.
    next->due += std::max(1u, next->period);
    const HWND target = next->window;
    const std::uintptr_t id = next->id;
    if (window* w = window_registry::find(target)) window_events::timer(*w, id);
    // Messages posted by this timer are handled before the next timer fires, at the same clock
    // time.
    pump();
  }
  now_ = until;
}

void headless_backend::push_modal_answer(std::function<void(dialog&)> answer) {
  answers_.push_back(std::move(answer));
}

void headless_backend::close(window& w) { window_events::close(w); }

bool headless_backend::key(window& w, unsigned key) { return window_events::key_down(w, key); }

bool headless_backend::pointer(window& w, pointer_action action, point where) {
  cursor_ = where;
  return window_events::pointer(w, pointer_event{action, where});
}

bool headless_backend::create_native(window& w) {
  geometry_[w.handle()] = geometry{};
  return true;
}

void headless_backend::destroy_native(window& w) {
  geometry_.erase(w.handle());
  if (active_ == w.handle()) active_ = 0;
}

void headless_backend::show(window&, bool) {}

void headless_backend::set_topmost(window&, bool) {}
void headless_backend::set_title(window&, const std::wstring&) {}
void headless_backend::set_fixed_size(window&, bool) {}

rect headless_backend::window_rect(const window& w) {
  auto it = geometry_.find(w.handle());
  return it == geometry_.end() ? rect{} : it->second.now;
}

void headless_backend::place(window& w, const rect& where) {
  geometry& g = geometry_[w.handle()];
  const bool resized = g.now.width() != where.width() || g.now.height() != where.height();
  // Stored before the size event, so a handler asking for the window's rectangle gets the new one.
  // A move that keeps width and height sends no event.
  g.now = where;
  if (resized) window_events::size(w, where.width(), where.height());
}

void headless_backend::move(window& w, const rect& where) {
  place(w, where);
  // Only move records the normal rectangle; maximising and full screen go through place alone, so
  // they can return to it.
  geometry_[w.handle()].normal = where;
}

void headless_backend::set_state(window& w, window_state state) {
  geometry& g = geometry_[w.handle()];
  if (state == window_state::maximised) {
    // Maximised at once, as a window manager that honours it does.
    window_events::maximised(w, true);
    // A full-screen window keeps the screen's rectangle; set_full_screen picks the work area when
    // it leaves that mode maximised.
    if (!w.full_screen()) place(w, work_area_);
  } else if (state == window_state::normal && !w.full_screen()) {
    place(w, g.normal);
  }
}

void headless_backend::set_full_screen(window& w, bool on) {
  if (on) {
    place(w, screen_);
  } else {
    place(w, w.state() == window_state::maximised ? work_area_ : geometry_[w.handle()].normal);
  }
}

void headless_backend::raise(window& w) { active_ = w.handle(); }

int headless_backend::run_modal(dialog& d) {
  if (d.ended()) return IDCANCEL;
  ++modal_runs_;
  // Queued messages run first and may end the dialog themselves; the next answer then stays for a
  // later dialog.
  pump();
  if (!d.ended() && !answers_.empty()) {
    std::function<void(dialog&)> answer = std::move(answers_.front());
    // Removed before the call, since the answer may open another dialog that takes the following
    // one.
    answers_.pop_front();
    answer(d);
    pump();
  }
  if (!d.ended()) {
    platform::log_line(platform::log_level::warning)
        << "headless_backend::run_modal()--->the dialog was left open; it ends with Cancel";
    d.end_dialog(IDCANCEL);
  }
  return IDCANCEL;
}

void headless_backend::end_modal(dialog&, int) {}

void headless_backend::set_timer(window& w, std::uintptr_t id, unsigned ms) {
  // Setting a timer again replaces it and restarts its period, so a window has one timer per id.
  kill_timer(w, id);
  timers_.push_back({w.handle(), id, ms, now_ + std::max(1u, ms)});
}

void headless_backend::kill_timer(window& w, std::uintptr_t id) {
  const HWND handle = w.handle();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const timer& t) { return t.window == handle && t.id == id; }),
                timers_.end());
}

int headless_backend::message_box(window* owner, const std::wstring& text,
                                  const std::wstring& caption) {
  boxes_.push_back({owner ? owner->handle() : 0, text, caption});
  return IDOK;
}

void headless_backend::update_rich_edit(rich_edit&) {}

void headless_backend::queue(std::unique_ptr<message> m) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(m));
  }
  wake_.notify_one();
}

int headless_backend::run() {
  application* app = application::instance();
  for (;;) {
    std::unique_ptr<message> m;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The condition is tested under the lock, so a message or quit that came before the wait is
      // not missed.
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      // Quit goes ahead of queued messages, which stay in the queue. Clearing the flag lets run be
      // called again.
      if (quit_) {
        quit_ = false;
        return quit_code_;
      }
      m = std::move(queue_.front());
      queue_.pop_front();
    }
    // Delivered with the lock released, because the handler may call queue or quit, which take it.
    if (app) app->deliver(*m);
  }
}

void headless_backend::quit(int code) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    quit_code_ = code;
  }
  wake_.notify_one();
}

}  // namespace platform::ui
