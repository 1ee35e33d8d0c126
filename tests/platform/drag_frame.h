// A frame for the pointer tests of both back ends: it keeps the toolkit
// events it gets and is dragged by the pointer as a borderless window is:
// a left press starts a drag, each move moves the window by the pointer's
// offset, and a release after a move is consumed so no control gets it.
//
// Thread safety: UI thread.
#pragma once

#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <string>
#include <vector>

namespace qel_test {

class drag_frame : public platform::ui::window {
 public:
  struct event {
    std::wstring name;
    int code;
    std::intptr_t arg1;
    std::intptr_t arg2;
  };
  std::vector<platform::ui::pointer_action> seen;
  std::vector<event> events;  // without the pointer's own enter, leave and move
  std::vector<unsigned> keys;
  bool handle_keys = false;   // on_key_down's answer for keys other than Escape
  int escapes = 0;
  std::vector<std::pair<int, int>> sizes;

 protected:
  bool on_pointer(const platform::ui::pointer_event& e) override {
    using platform::ui::pointer_action;
    if (e.action != pointer_action::move || dragging_) seen.push_back(e.action);
    switch (e.action) {
      case pointer_action::left_down:
        dragging_ = true;
        moved_ = false;
        last_ = e.screen;
        return false;
      case pointer_action::move:
        if (!dragging_ || e.screen == last_) return false;
        {
          platform::ui::rect r = window_rect();
          const int dx = e.screen.x - last_.x, dy = e.screen.y - last_.y;
          move(platform::ui::rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
        }
        moved_ = true;
        last_ = e.screen;
        return false;
      case pointer_action::left_up: {
        const bool consume = dragging_ && moved_;
        dragging_ = false;
        moved_ = false;
        return consume;
      }
      case pointer_action::right_up:
      case pointer_action::left_double:
        return false;
    }
    return false;
  }
  bool on_key_down(unsigned key) override {
    keys.push_back(key);
    return window::on_key_down(key) || handle_keys;
  }
  void on_escape() override { ++escapes; }
  void on_size(int width, int height) override { sizes.emplace_back(width, height); }
  platform::ui::LRESULT on_message(platform::ui::message& m) override {
    if (m.id != platform::skin::UM_DULIB_EVENT) return 0;
    const auto* r = reinterpret_cast<const platform::skin::event_record*>(m.lparam);
    using namespace platform::skin;
    if (r->code == pointer_enter || r->code == pointer_leave || r->code == pointer_move ||
        r->code == list_pointer_enter) {
      return 0;
    }
    events.push_back({control::from_word(m.wparam).name(), r->code, r->arg1, r->arg2});
    return 0;
  }

 private:
  bool dragging_ = false;
  bool moved_ = false;
  platform::ui::point last_;
};

}  // namespace qel_test
