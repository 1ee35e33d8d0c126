/*
 * Holds a text box's content, selection, look and length limit in plain members, and hands the box
 * to the back end after the program changes what is shown. User edits come the other way:
 * user_typed builds the whole new text and user_edited stores it under the limit, without a call
 * back into the native control. Enter and focus go to the parent as a WM_COMMAND sent
 * synchronously.
 */
#include "platform/ui/rich_edit.h"

#include "platform/ui/application.h"

#include <algorithm>

namespace platform::ui {

rich_edit::~rich_edit() { destroy(); }

bool rich_edit::create(window& parent, int id, unsigned styles) {
  // Stored before the creation, so the styles are already readable when the back end is handed the
  // box.
  styles_ = styles;
  if (!create_as(window_kind::child, &parent, L"", id)) return false;
  update();
  return true;
}

void rich_edit::set_background_colour(COLORREF colour) {
  background_ = colour;
  update();
}

void rich_edit::set_default_format(const char_format& format) {
  format_ = format;
  update();
}

void rich_edit::select(int start, int end) {
  const std::size_t size = text_.size();
  // A negative position means the end of the text and larger ones are clamped, so select(-1, -1)
  // puts the caret at the end.
  sel_start_ = start < 0 ? size : std::min<std::size_t>(start, size);
  sel_end_ = end < 0 ? size : std::min<std::size_t>(end, size);
  if (sel_end_ < sel_start_) std::swap(sel_start_, sel_end_);
}

void rich_edit::replace_selection(const std::wstring& text) {
  text_.replace(sel_start_, sel_end_ - sel_start_, text);
  sel_start_ = sel_end_ = sel_start_ + text.size();
  // The cut takes the tail, not the new text: with limit 5, inserting "xyz" at 1 in "abcd" gives
  // "axyzbcd", then "axyzb" with the caret at 4.
  if (limit_ > 0 && text_.size() > limit_) {
    text_.resize(limit_);
    sel_start_ = sel_end_ = std::min(sel_end_, limit_);
  }
  update();
}

void rich_edit::set_limit(std::size_t chars) {
  limit_ = chars;
  if (limit_ > 0 && text_.size() > limit_) text_.resize(limit_);
  select(-1, -1);
  update();
}

bool rich_edit::user_typed(const std::wstring& typed) {
  if (has_style(read_only)) return false;
  user_edited(text_ + typed);
  return true;
}

void rich_edit::user_edited(const std::wstring& whole) {
  if (limit_ == 0 || whole.size() <= limit_) {
    text_ = whole;
    sel_start_ = sel_end_ = text_.size();
    return;
  }
  // What the edit inserted lies between the part it kept in front and the
  // part it kept behind; the front, then what fits of it, then the back.
  const std::size_t most = std::min(text_.size(), whole.size());
  // With limit 5, "abcd" edited to "abXYcd" gives front 2, back 2, inserted 2 and room 1, so
  // "abXcd" is kept with the caret at 3.
  std::size_t front = 0;
  while (front < most && text_[front] == whole[front]) ++front;
  // The bound most - front stops the two parts from overlapping. For "aa" to "aaa" front is 2 and
  // back must be 0, or the unsigned inserted would wrap below zero.
  std::size_t back = 0;
  while (back < most - front && text_[text_.size() - 1 - back] == whole[whole.size() - 1 - back]) ++back;
  const std::size_t inserted = whole.size() - front - back;
  const std::size_t kept = front + back;
  const std::size_t room = limit_ > kept ? std::min(limit_ - kept, inserted) : 0;
  text_ = whole.substr(0, front + room) + whole.substr(whole.size() - back);
  if (text_.size() > limit_) text_.resize(limit_);  // already over it before the edit
  sel_start_ = sel_end_ = std::min(front + room, text_.size());
}

void rich_edit::user_pressed_enter() { notify_parent(enter_pressed); }

void rich_edit::user_focused() { notify_parent(focus_gained); }

void rich_edit::notify_parent(notification code) {
  if (!handle() || !parent()) return;
  // The mask keeps a negative or large id out of the code's half; Enter in box 5 gives 0x07000005.
  const WPARAM word = (static_cast<WPARAM>(code) << 16) | (static_cast<WPARAM>(id()) & 0xFFFF);
  ui::send(parent()->handle(), WM_COMMAND, word, static_cast<LPARAM>(handle()));
}

void rich_edit::update() {
  application* app = application::instance();
  // Settings made before create() are only stored here; create() calls update() once the handle
  // exists, which passes them on.
  if (handle() && app) app->native().update_rich_edit(*this);
}

}  // namespace platform::ui
