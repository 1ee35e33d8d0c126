// The native side of the window layer, one per application: the headless
// back end (tests) or the wxWidgets one (the program).
//
// The window layer calls a back end for what needs native windows and for
// its message queue; a back end calls a window's handlers only through
// window_events.
//
// Thread safety: queue() may be called from any thread; everything else on
// the UI thread.
#pragma once

#include "platform/ui/message.h"
#include "platform/ui/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::ui {

class window;
class dialog;
class rich_edit;

class backend {
 public:
  virtual ~backend() = default;

  // Natives of a frame, a dialog or a child; false when none could be made.
  virtual bool create_native(window& w) = 0;
  virtual void destroy_native(window& w) = 0;
  virtual void show(window& w, bool visible) = 0;
  virtual void set_topmost(window& w, bool on) = 0;
  // Keeps a top-level window at its size (it tells the window manager it
  // can be neither resized nor maximised), or frees it again.
  virtual void set_fixed_size(window& w, bool fixed) = 0;
  // The title the window manager and the task list show.
  virtual void set_title(window& w, const std::wstring& title) = 0;

  // Geometry and states of a window; the window keeps what it was asked.
  virtual rect window_rect(const window& w) = 0;
  virtual void move(window& w, const rect& where) = 0;
  virtual void set_state(window& w, window_state state) = 0;
  virtual void set_full_screen(window& w, bool on) = 0;
  virtual void raise(window& w) = 0;
  virtual rect work_area() = 0;
  virtual point cursor_pos() = 0;

  // Shows a created dialog and runs until end_modal; returns its result.
  virtual int run_modal(dialog& d) = 0;
  virtual void end_modal(dialog& d, int result) = 0;

  virtual void set_timer(window& w, std::uintptr_t id, unsigned ms) = 0;
  virtual void kill_timer(window& w, std::uintptr_t id) = 0;

  virtual int message_box(window* owner, const std::wstring& text,
                          const std::wstring& caption) = 0;

  // Shows or hides the wait cursor over every window of the program; shown,
  // it must be on the screen before the call returns (the UI thread is about
  // to wait and draws nothing meanwhile).
  virtual void show_wait_cursor(bool on) = 0;

  // Shows a rich-edit control's content and settings.
  virtual void update_rich_edit(rich_edit& box) = 0;

  // Hands a message to the UI thread, which delivers it with
  // application::deliver. Any thread.
  virtual void queue(std::unique_ptr<message> m) = 0;

  // The message loop; returns quit's code.
  virtual int run() = 0;
  virtual void quit(int code) = 0;
};

// A back end's way into a window's handlers.
struct window_events {
  static int create(window& w);
  static void close(window& w);
  static bool key_down(window& w, unsigned key);
  static void size(window& w, int width, int height);
  // What the native reports of a top-level window: maximised or not.
  static void maximised(window& w, bool on);
  static bool pointer(window& w, const pointer_event& e);
  static void timer(window& w, std::uintptr_t id);
  static LRESULT deliver(window& w, message& m);
};

}  // namespace platform::ui
