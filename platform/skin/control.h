// A handle to one named control of a loaded skin window.
//
// The controls themselves live in the skin's model (a tree per attached
// window); a handle only names one by a number that is never reused. A
// handle whose control was deleted (or whose window or skin went away) is
// dead: its operations do nothing and its getters give empty values, so a
// handle that arrives late, e.g. in a posted message, is harmless. A handle
// fits one message word: word() and from_word() convert.
//
// Rectangles are in pixels relative to the control's window (its skin
// window's top left corner).
//
// Like a pointer, a const handle still changes its control.
//
// Thread safety: every operation may be called from any thread; each takes
// its skin's lock (recursive, one per loaded skin), so a sequence of calls
// that must not interleave with other threads holds lock() meanwhile.
#pragma once

#include "platform/ui/types.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform::skin {

using ui::HWND;
using ui::rect;

// One item of a choice list: its text and a data word.
struct choice_item {
  std::wstring text;
  std::uintptr_t data = 0;
  bool operator==(const choice_item& other) const { return text == other.text && data == other.data; }
};

// The edges of its parent that a control follows when the parent's size
// changes (the skin's <anchor>, e.g. "left|right|top"); see layout.h.
enum anchor : unsigned { anchor_left = 1, anchor_top = 2, anchor_right = 4, anchor_bottom = 8 };

// Everything the model keeps of a control.
struct properties {
  std::wstring name;
  std::wstring kind;  // the skin file's class, e.g. "wxButton"
  std::wstring text;
  std::wstring tip;  // the second text, shown as the control's tip
  std::wstring style;
  std::uintptr_t data = 0;
  unsigned state = 0;
  int check = 0;
  int pressed = 0;
  bool selected = false;
  bool enabled = true;
  bool visible = true;  // the control's own flag; see Plugin_IsVisible
  rect bounds;          // relative to the parent control
  unsigned anchors = anchor_left | anchor_top;
  int scroll_pos = 0;
  int scroll_range = 0;
  int item_count = 0;
  int content_height = 0;  // height of the children after the last relayout
  // The item at a list's top where the user scrolled to (its handle word;
  // 0 at the list's start) and how far the list's top lies into it: a list
  // laid out for a new size shows it there again. The size its bar was last
  // fitted for.
  std::uintptr_t top_item = 0;
  int top_item_offset = 0;
  int fitted_width = 0;
  int fitted_height = 0;
  HWND hosted = 0;
  std::wstring image;  // image resource shown, at image_width x image_height
  int image_width = 0;
  int image_height = 0;
  std::wstring animation;  // the animated picture's file, from the skin
  bool animating = false;
  int redraws = 0;
  std::vector<choice_item> items;  // a choice list's items
  int chosen = -1;                 // the chosen item's index, -1 for none
  std::wstring page;               // a tab's page (a control's name)
  bool tree_node = false;          // toggles as a tree node (event 17)
  std::wstring scrollbar;          // a list's scroll bar, which the wheel over it moves
  int gesture_from = -1;           // a scroll bar's position when the gesture began
};

class control {
 public:
  control() = default;
  static control from_word(std::uintptr_t word) { return control(word); }
  std::uintptr_t word() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const control& other) const { return id_ == other.id_; }
  bool operator!=(const control& other) const { return id_ != other.id_; }

  bool alive() const;
  properties props() const;

  std::wstring name() const;
  void set_name(const std::wstring& name) const;
  std::wstring kind() const;

  rect get_rect() const;
  int width() const;
  int height() const;
  // A new place: the children follow a new size by their anchors, and the
  // control follows its parent's later sizes from this place.
  void set_rect(const rect& where) const;
  void set_size(int width, int height) const;
  // Back at the skin's own place (and base) for the parent's size now.
  void restore_skin_place() const;

  control first_child() const;
  control parent() const;
  control next_sibling() const;
  // The list a cloned item (or any control inside one) was cloned into.
  control owner_list() const;

  void set_style(const std::wstring& style_name) const;
  std::wstring text() const;
  void set_text(const std::wstring& text) const;
  std::wstring tip() const;
  void set_tip(const std::wstring& tip) const;
  std::uintptr_t data() const;
  void set_data(std::uintptr_t data) const;
  bool selected() const;
  void set_selected(bool selected) const;
  unsigned state() const;
  void set_state(unsigned state) const;
  int check() const;
  void set_check(int check) const;
  bool enabled() const;
  void set_enabled(bool enabled) const;
  int pressed() const;
  void set_pressed(int pressed) const;
  // Back to the control's resting look: not pressed.
  void reset() const;

  // Places a native window over this control and keeps it there; only
  // controls of kind "unknown" (placeholders) host. False when refused.
  bool host_window(HWND native) const;

  // A choice list's items. add_item gives the new item's index; the select
  // functions choose an item (by index, text or data) and say whether one
  // matched; chosen_* give -1, "" and 0 while none is chosen.
  int add_item(const std::wstring& text, std::uintptr_t data) const;
  void clear_items() const;
  int item_total() const;
  bool select_item(int index) const;
  bool select_text(const std::wstring& text) const;
  bool select_data(std::uintptr_t data) const;
  int chosen_item() const;
  std::wstring chosen_text() const;
  std::uintptr_t chosen_data() const;

  int scroll_pos() const;
  void set_scroll_pos(int pos) const;  // kept within 0 .. range
  int scroll_range() const;
  void set_scroll_range(int range) const;
  int item_count() const;
  void set_item_count(int count) const;
  // A list: places the visible children left to right, wrapping at this
  // control's width, from the top shifted up by the scroll position
  // (children anchored left and right take the whole width); records their
  // height as content_height. Any other control: places its children by
  // their anchors for its size now.
  void relayout() const;

  // Shows the skin's image resource of that name, scaled to the size (0 x 0:
  // the control's own size).
  void show_image(const std::wstring& resource, int width, int height) const;
  void start_animation() const;

  // The skin's lock, for a sequence of calls that must not interleave with
  // other threads; empty for a handle of no skin.
  std::unique_lock<std::recursive_mutex> lock() const;

 private:
  explicit control(std::uintptr_t id) : id_(id) {}
  std::uintptr_t id_ = 0;
};

}  // namespace platform::skin
