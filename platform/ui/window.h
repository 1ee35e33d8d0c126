// A window of the class library: a frame, a modal dialog or a child control,
// addressed by its handle, with a handler for each thing that happens to it.
//
// Create a frame with create_frame, a dialog with dialog::do_modal, a child
// with create_child. on_create runs inside the creation and may refuse it
// (-1). Messages posted or sent to the handle reach on_message on the UI
// thread; timers reach on_timer; the close box reaches on_close; a key
// pressed while the window (or one of its children) has the keyboard
// reaches on_key_down, whose default gives Escape to on_escape; a size
// change of a top-level window reaches on_size. on_pointer sees the
// pointer's left press, moves and releases and right releases over the
// window and every child before the child does (a pre-translation), and may
// consume them. Destroying a window destroys its children first; a destroyed
// window's handle names no window, so posts to it fail and records queued
// for it are freed unhandled.
//
// Geometry is in screen pixels for top-level windows, parent pixels for
// children. The state getters give what the window was last asked (a bare X
// server without a window manager shows no minimised or maximised state),
// except the maximised state: a window manager may refuse it, so maximise()
// only asks, and the window counts as maximised once the native reports it
// (on_state hears each change of what the native reports); window_rect
// gives what the native reports.
//
// A derived class that wants on_destroy to run must destroy the window in its
// own destructor: the base destructor destroys it too, but only as a window.
//
// Thread safety: handle(), post() and send() may be called from any thread;
// everything else on the UI thread only.
#pragma once

#include "platform/ui/message.h"
#include "platform/ui/types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

enum class window_kind { frame, dialog, child };

class window {
 public:
  window();
  virtual ~window();
  window(const window&) = delete;
  window& operator=(const window&) = delete;

  HWND handle() const { return handle_.load(); }
  window_kind kind() const { return kind_; }
  window* parent() const { return parent_; }
  const std::wstring& title() const { return title_; }
  // A top-level window's new title (the window manager's and the task
  // list's name of it).
  void set_title(const std::wstring& title);

  // A top-level frame window, created hidden; a borderless one has no caption
  // or border of the system (its skin draws them). False when the creation
  // failed or on_create refused it.
  bool create_frame(const std::wstring& title, bool borderless = false);
  // A child window of parent with a control id, for a toolkit placeholder to
  // host (control::host_window). Its native is the class's own when it makes
  // one (platform/ui/wx/wx_native.h), else a plain panel; headless, any
  // class is accepted. False when the creation failed or on_create refused.
  bool create_child(window& parent, int id);
  // The control id given at creation (0 for frames and dialogs).
  int id() const { return id_; }
  void destroy();

  void show(bool visible);
  bool visible() const { return visible_; }
  // Shown, out of the minimised or maximised state, raised and active.
  void show_normal();
  // Keeps the window above others (or not), without moving or resizing it.
  void set_topmost(bool on = true);
  bool topmost() const { return topmost_; }
  bool borderless() const { return borderless_; }
  // A top-level window kept at its present size: the window manager is told
  // it can be neither resized nor maximised (size hints and allowed
  // actions); false frees it. Free it before giving it another size.
  void set_fixed_size(bool fixed);
  bool fixed_size() const { return fixed_size_; }

  rect window_rect() const;
  void move(const rect& where);
  // Centres the window on the screen's work area, keeping its size.
  void centre();
  void minimise();  // iconify
  // Asks for the maximised state; state() says it once the native did it.
  void maximise();
  void restore();
  window_state state() const { return state_; }
  void set_full_screen(bool on);
  bool full_screen() const { return full_screen_; }
  // Brings the window to the front and gives it the keyboard.
  void raise();

  bool post(UINT id, WPARAM wparam, LPARAM lparam) const;
  template <class T>
  bool post(UINT id, WPARAM wparam, std::unique_ptr<T> record) const;
  LRESULT send(UINT id, WPARAM wparam, LPARAM lparam) const;

  // WM_TIMER every ms milliseconds until killed or the window is destroyed.
  void set_timer(std::uintptr_t id, unsigned ms);
  void kill_timer(std::uintptr_t id);

 protected:
  virtual int on_create() { return 0; }
  virtual void on_destroy() {}
  virtual void on_close() { destroy(); }
  virtual void on_escape() {}
  // A key went down; true when handled, false lets the native default go
  // on (Tab moves the focus, a text box takes its characters). The default
  // hands Escape to on_escape.
  virtual bool on_key_down(unsigned key);
  // The client area's new size.
  virtual void on_size(int /*width*/, int /*height*/) {}
  // The native maximised the window, or took it out of that state.
  virtual void on_state(window_state /*state*/) {}
  // Sees the pointer before the control under it; true consumes the event.
  virtual bool on_pointer(const pointer_event& /*e*/) { return false; }
  virtual void on_timer(std::uintptr_t /*id*/) {}
  virtual LRESULT on_message(message& /*m*/) { return 0; }

  // Creates the native window of the given kind and runs on_create.
  bool create_as(window_kind kind, window* parent, const std::wstring& title, int id = 0);

 private:
  friend struct window_events;

  std::atomic<HWND> handle_{0};
  window_kind kind_ = window_kind::frame;
  window* parent_ = nullptr;
  int id_ = 0;
  std::vector<window*> children_;
  std::wstring title_;
  bool visible_ = false;
  bool topmost_ = false;
  bool borderless_ = false;
  bool fixed_size_ = false;
  bool full_screen_ = false;
  window_state state_ = window_state::normal;
  std::set<std::uintptr_t> timers_;
};

// A dialog: do_modal creates it, shows it and runs until end_dialog; or
// create_modeless makes one that stays while the program goes on.
class dialog : public window {
 public:
  explicit dialog(window* owner = nullptr) : owner_(owner) {}
  ~dialog() override;

  // The value given to end_dialog: IDOK, IDCANCEL (close box, Escape) or
  // another; -1 when the dialog could not be created.
  int do_modal();
  // Creates the dialog without a modal run, hidden, owned by owner (kept
  // when null): show() shows it, and end_dialog hides it again (its window
  // stays until destroyed). False when the creation failed.
  bool create_modeless(window* owner = nullptr);
  bool modeless() const { return modeless_; }
  void end_dialog(int result);
  bool ended() const { return ended_; }
  window* owner() const { return owner_; }

 protected:
  virtual void on_cancel() { end_dialog(IDCANCEL); }
  void on_close() override { on_cancel(); }
  void on_escape() override { on_cancel(); }

 private:
  window* owner_;
  bool modeless_ = false;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

// Posts to a window by handle; false (and the record freed) when there is no
// such window. Any thread.
bool post(HWND target, UINT id, WPARAM wparam, LPARAM lparam);
bool post(std::unique_ptr<message> m);
template <class T>
bool post(HWND target, UINT id, WPARAM wparam, std::unique_ptr<T> record) {
  return post(std::make_unique<message>(target, id, wparam, std::move(record)));
}

// Runs the window's handler and returns its result: at once on the UI
// thread, otherwise through the UI thread's queue while the caller waits.
// 0 when there is no such window or it went away first.
LRESULT send(HWND target, UINT id, WPARAM wparam, LPARAM lparam);

// Gives the window with this handle a new title; nothing when there is none.
// UI thread.
void set_title(HWND target, const std::wstring& title);

// True while a window has this handle. Any thread.
bool is_window(HWND handle);

// The screen's work area (without panels and task bars) and the pointer's
// position on the screen. UI thread.
rect work_area();
point cursor_pos();

template <class T>
bool window::post(UINT id, WPARAM wparam, std::unique_ptr<T> record) const {
  return ui::post(handle(), id, wparam, std::move(record));
}

}  // namespace platform::ui
