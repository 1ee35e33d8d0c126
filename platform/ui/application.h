// The application object of the window layer: owns the back end, knows the
// UI thread, runs the message loop and hands each queued message to its
// window.
//
// One application exists at a time; it is created on the thread that becomes
// the UI thread, before any window. Windows and posts need it.
//
// Thread safety: instance() and the posting functions of window.h may be
// used from any thread; everything else on the UI thread.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/types.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::ui {

class application {
 public:
  explicit application(std::unique_ptr<backend> native);
  ~application();
  application(const application&) = delete;
  application& operator=(const application&) = delete;

  // The application, or null when none exists.
  static application* instance();

  backend& native() { return *native_; }
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }

  int run() { return native_->run(); }
  void quit(int code) { native_->quit(code); }

  // Runs a queued message's handler and answers a waiting sender; nothing
  // when the message's window is gone. The caller frees the message (and
  // with it a record nobody took). UI thread.
  void deliver(message& m);

 private:
  std::unique_ptr<backend> native_;
  std::thread::id ui_thread_;
};

// A message box over owner (or none); returns IDOK.
int message_box(HWND owner, const std::wstring& text, const std::wstring& caption = L"");

// Called with a window's handle while it is being destroyed, after its
// on_destroy and before its native window goes. UI thread.
void add_destroy_listener(std::function<void(HWND)> listener);

}  // namespace platform::ui
