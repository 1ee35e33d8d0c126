// The window layer without a display, for tests: no native windows, a
// message queue that the test pumps, a clock that the test moves, and
// scripted answers for modal dialogs.
//
// pump() delivers queued messages until none is left (handlers may post
// more). advance(ms) moves the clock and fires the timers that fall due, in
// order, pumping after each. A modal dialog runs the next scripted answer (a
// function that acts on the dialog as a user would, e.g. clicks a button)
// and pumps; a dialog the answer leaves open, or one without an answer, is
// ended with IDCANCEL and a warning in the log, so a test never hangs.
// Message boxes are recorded and answered IDOK.
//
// Geometry is kept as asked: maximising takes the work area, full screen the
// screen, restoring gives the rectangle back; a size change reaches on_size
// at once. The test sets the screen, the work area and the pointer, and acts
// as the user with key() and pointer().
//
// Thread safety: queue() and quit() from any thread; the rest on the UI thread.
#pragma once

#include "platform/ui/backend.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ui {

class headless_backend : public backend {
 public:
  struct shown_box {
    HWND owner;
    std::wstring text;
    std::wstring caption;
  };

  // Delivers queued messages until the queue is empty; returns how many.
  std::size_t pump();
  // Messages waiting in the queue. Any thread.
  std::size_t queued();
  // Moves the clock by ms milliseconds, firing the timers that fall due.
  void advance(unsigned ms);
  void push_modal_answer(std::function<void(dialog&)> answer);
  std::size_t modal_runs() const { return modal_runs_; }
  const std::vector<shown_box>& message_boxes() const { return boxes_; }
  // What the user does to a window: the close box, a key (true when the
  // window handled it), the Escape key.
  void close(window& w);
  bool key(window& w, unsigned key);
  void escape(window& w) { key(w, VK_ESCAPE); }
  // The pointer over a top-level window: moves it there and lets the
  // window's pre-translation see the action; true when it consumed it.
  bool pointer(window& w, pointer_action action, point where);
  void set_cursor_pos(point where) { cursor_ = where; }
  void set_screen(rect screen, rect work_area) {
    screen_ = screen;
    work_area_ = work_area;
  }
  // The window raised last, 0 for none.
  HWND active() const { return active_; }
  // Whether the wait cursor is shown, and how often it was. Any thread.
  bool wait_cursor_shown() const { return wait_cursor_; }
  int wait_cursors() const { return wait_cursors_; }

  bool create_native(window& w) override;
  void destroy_native(window& w) override;
  void show(window& w, bool visible) override;
  void set_topmost(window& w, bool on) override;
  void set_title(window& w, const std::wstring& title) override;
  void set_fixed_size(window& w, bool fixed) override;
  rect window_rect(const window& w) override;
  void move(window& w, const rect& where) override;
  void set_state(window& w, window_state state) override;
  void set_full_screen(window& w, bool on) override;
  void raise(window& w) override;
  rect work_area() override { return work_area_; }
  point cursor_pos() override { return cursor_; }
  int run_modal(dialog& d) override;
  void end_modal(dialog& d, int result) override;
  void set_timer(window& w, std::uintptr_t id, unsigned ms) override;
  void kill_timer(window& w, std::uintptr_t id) override;
  int message_box(window* owner, const std::wstring& text, const std::wstring& caption) override;
  void show_wait_cursor(bool on) override {
    wait_cursor_ = on;
    if (on) ++wait_cursors_;
  }
  void update_rich_edit(rich_edit& box) override;
  void queue(std::unique_ptr<message> m) override;
  int run() override;
  void quit(int code) override;

 private:
  struct timer {
    HWND window;
    std::uintptr_t id;
    unsigned period;
    std::uint64_t due;
  };

  struct geometry {
    rect now;
    rect normal;  // before maximising or full screen
  };

  std::unique_ptr<message> next_message();
  // Gives the window a rectangle; a new size reaches on_size.
  void place(window& w, const rect& where);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<message>> queue_;
  bool quit_ = false;
  int quit_code_ = 0;

  std::vector<timer> timers_;
  std::uint64_t now_ = 0;
  std::deque<std::function<void(dialog&)>> answers_;
  std::size_t modal_runs_ = 0;
  std::vector<shown_box> boxes_;

  std::map<HWND, geometry> geometry_;
  rect screen_{0, 0, 1024, 768};
  rect work_area_{0, 0, 1024, 728};
  point cursor_;
  HWND active_ = 0;
  std::atomic<bool> wait_cursor_{false};
  std::atomic<int> wait_cursors_{0};
};

}  // namespace platform::ui
