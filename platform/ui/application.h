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

  // True while a modal dialog, message box or chooser runs its own loop
  // (modal_scope): what is not part of it must not open over it.
  bool modal_running() const { return modal_depth_ > 0; }

  // The wait cursor over the program's windows while the UI thread waits
  // (begin and end nest; the outermost pair shows and hides it). Calls from
  // another thread do nothing: only the UI thread holds the windows.
  void begin_wait_cursor();
  void end_wait_cursor();

  // Runs a queued message's handler and answers a waiting sender; nothing
  // when the message's window is gone. The caller frees the message (and
  // with it a record nobody took). UI thread.
  void deliver(message& m);

 private:
  friend class modal_scope;

  std::unique_ptr<backend> native_;
  std::thread::id ui_thread_;
  int modal_depth_ = 0;
  int wait_depth_ = 0;
};

// Marks a modal loop of the UI thread for its lifetime
// (application::modal_running); does nothing without an application.
class modal_scope {
 public:
  modal_scope();
  ~modal_scope();
  modal_scope(const modal_scope&) = delete;
  modal_scope& operator=(const modal_scope&) = delete;

 private:
  application* app_;
};

// A message box over owner (or none); returns IDOK.
int message_box(HWND owner, const std::wstring& text, const std::wstring& caption = L"");

// Called with a window's handle while it is being destroyed, after its
// on_destroy and before its native window goes. UI thread.
void add_destroy_listener(std::function<void(HWND)> listener);

}  // namespace platform::ui
