/*
 * Maps handles to live windows and carries messages to their handlers from any thread. A posted
 * message goes into the back end's queue; the UI thread later passes it to application::deliver,
 * which looks the window up again and stores the handler's result as the reply. send calls the
 * handler directly on the UI thread and otherwise posts and blocks on the reply. post takes the
 * application lock first and the registry lock inside it, so code holding the registry lock must
 * not ask for the application.
 */
#include "platform/ui/application.h"

#include "platform/log/log.h"
#include "platform/ui/window.h"
#include "platform/ui/window_registry.h"

#include <exception>
#include <future>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::ui {
namespace {

// The application and the lock that keeps it alive while a post uses it.
std::mutex& app_mutex() {
  static std::mutex m;
  return m;
}
application* current_app = nullptr;

struct registry_data {
  std::mutex mutex;
  std::unordered_map<HWND, window*> windows;
  HWND next = 0x10000;
};
registry_data& registry() {
  static registry_data r;
  return r;
}

std::vector<std::function<void(HWND)>>& destroy_listeners() {
  static std::vector<std::function<void(HWND)>> listeners;
  return listeners;
}

}  // namespace

namespace window_registry {

HWND add(window* w) {
  registry_data& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const HWND handle = r.next;
  // Handles go 0x10000, 0x10010 and so on and are not returned to a pool, so a stale handle does
  // not find a newer window.
  r.next += 0x10;
  r.windows[handle] = w;
  return handle;
}

void remove(HWND handle) {
  registry_data& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.windows.erase(handle);
}

// The lock is released on return and does not keep the window alive. Only the thread that destroys
// windows can safely use the pointer; post merely tests it for null.
window* find(HWND handle) {
  registry_data& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(handle);
  return it == r.windows.end() ? nullptr : it->second;
}

}  // namespace window_registry

application::application(std::unique_ptr<backend> native)
    : native_(std::move(native)), ui_thread_(std::this_thread::get_id()) {
  std::lock_guard<std::mutex> lock(app_mutex());
  if (current_app) {
    platform::log_line(platform::log_level::error)
        << "application::application()--->a second application replaces the first";
  }
  current_app = this;
}

application::~application() {
  {
    std::lock_guard<std::mutex> lock(app_mutex());
    // A replaced application must not unregister its successor. Clearing the pointer before the
    // back end goes keeps new posts from reaching a dying queue.
    if (current_app == this) current_app = nullptr;
  }
  // Messages still queued are freed with the back end.
  native_.reset();
}

application* application::instance() {
  std::lock_guard<std::mutex> lock(app_mutex());
  return current_app;
}

void application::deliver(message& m) {
  window* target = window_registry::find(m.target);
  if (!target) return;  // the window is gone: its record goes with the message
  try {
    // If the handler throws, no reply is set, and a waiting send ends with 0 through its
    // future_error branch.
    m.set_reply(window_events::deliver(*target, m));
  } catch (const std::exception& e) {
    platform::log_line(platform::log_level::error)
        << "application::deliver()--->the handler of message " << m.id
        << " failed: " << e.what();
  }
}

bool post(std::unique_ptr<message> m) {
  // Held until the message is queued, so the application's destructor waits for a post in
  // progress.
  std::lock_guard<std::mutex> lock(app_mutex());
  if (!current_app || !window_registry::find(m->target)) return false;
  current_app->native().queue(std::move(m));
  return true;
}

bool post(HWND target, UINT id, WPARAM wparam, LPARAM lparam) {
  return post(std::make_unique<message>(target, id, wparam, lparam));
}

LRESULT send(HWND target, UINT id, WPARAM wparam, LPARAM lparam) {
  application* app = application::instance();
  if (!app) return 0;
  // Queueing and waiting here would deadlock, since this thread is the one that delivers.
  if (app->on_ui_thread()) {
    window* w = window_registry::find(target);
    if (!w) return 0;
    message m(target, id, wparam, lparam);
    return window_events::deliver(*w, m);
  }
  auto m = std::make_unique<message>(target, id, wparam, lparam);
  m->expect_reply();
  // The future must be taken before the message is moved into the queue.
  std::future<LRESULT> reply = m->reply_future();
  if (!post(std::move(m))) return 0;
  try {
    return reply.get();
  } catch (const std::future_error&) {
    return 0;  // the window went away, or the handler failed
  }
}

bool is_window(HWND handle) { return handle != 0 && window_registry::find(handle) != nullptr; }

int message_box(HWND owner, const std::wstring& text, const std::wstring& caption) {
  application* app = application::instance();
  if (!app) return IDOK;
  const modal_scope modal;
  return app->native().message_box(window_registry::find(owner), text, caption);
}

void application::begin_wait_cursor() {
  if (!on_ui_thread()) return;
  // Two nested begins and their ends show the cursor once and hide it once; an end without a begin
  // is ignored.
  if (wait_depth_++ == 0) native_->show_wait_cursor(true);
}

void application::end_wait_cursor() {
  if (!on_ui_thread() || wait_depth_ == 0) return;
  if (--wait_depth_ == 0) native_->show_wait_cursor(false);
}

modal_scope::modal_scope() : app_(application::instance()) {
  if (app_) ++app_->modal_depth_;
}

modal_scope::~modal_scope() {
  if (app_) --app_->modal_depth_;
}

void add_destroy_listener(std::function<void(HWND)> listener) {
  destroy_listeners().push_back(std::move(listener));
}

namespace detail {
void window_destroyed(HWND handle) {
  // A listener must not add another one during this loop: growing the vector can invalidate the
  // iteration.
  for (auto& listener : destroy_listeners()) listener(handle);
}
}  // namespace detail

}  // namespace platform::ui
