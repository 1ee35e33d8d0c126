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
// Thread safety: queue() and quit() from any thread; the rest on the UI thread.
#pragma once

#include "platform/ui/backend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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
  // What the user does to a window: the close box, the Escape key.
  void close(window& w);
  void escape(window& w);

  bool create_native(window& w) override;
  void destroy_native(window& w) override;
  void show(window& w, bool visible) override;
  void set_topmost(window& w) override;
  int run_modal(dialog& d) override;
  void end_modal(dialog& d, int result) override;
  void set_timer(window& w, std::uintptr_t id, unsigned ms) override;
  void kill_timer(window& w, std::uintptr_t id) override;
  int message_box(window* owner, const std::wstring& text, const std::wstring& caption) override;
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

  std::unique_ptr<message> next_message();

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
};

}  // namespace platform::ui
