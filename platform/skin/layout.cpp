/*
 * Works out where controls go when a parent's size changes. lay_out derives each child's place
 * from its stored base, and place applies it and calls lay_out again only for a changed size, so
 * the recursion stops where sizes stay the same. Lists branch off to fit_scrollbar, and
 * place_items sets their items in rows.
 */
#include "platform/skin/layout.h"

#include <algorithm>

namespace platform::skin::detail {
namespace {

bool is_list(const node& n) { return n.props.kind == L"wxScrolledWindow"; }

bool same_size(const rect& a, const rect& b) { return a.width() == b.width() && a.height() == b.height(); }

// One axis: the base's two edges for the parent's new extent.
void follow(int& low, int& high, int grown, bool to_low, bool to_high) {
  // When a parent grows from 100 to 140, the edges 10..60 become 10..100 with both anchors,
  // 50..100 with the high one and 30..80 with neither; the low one alone leaves them.
  if (to_high && to_low) {
    high += grown;
  } else if (to_high) {
    low += grown;
    high += grown;
  } else if (!to_low) {
    low += grown / 2;
    high += grown / 2;
  }
  if (high < low) high = low;  // a parent smaller than the skin's least
}

// Gives n its place; what lies inside follows a new size.
void place(node& n, const rect& where) {
  if (n.props.bounds == where) return;
  // Children's places are relative to this control, so a mere move needs no new layout inside it.
  const bool resized = !same_size(n.props.bounds, where);
  n.props.bounds = where;
  notify(n);
  if (resized) lay_out(n);
}

}  // namespace

rect anchored(const node& n, int parent_width, int parent_height) {
  const unsigned a = n.props.anchors;
  rect r = n.layout_base;
  follow(r.left, r.right, parent_width - n.layout_room_width, a & anchor_left, a & anchor_right);
  follow(r.top, r.bottom, parent_height - n.layout_room_height, a & anchor_top, a & anchor_bottom);
  return r;
}

void rebase(node& n) {
  n.layout_base = n.props.bounds;
  // A root has no parent and takes its own size as its room.
  const rect room = n.parent ? n.parent->props.bounds : n.props.bounds;
  n.layout_room_width = room.width();
  n.layout_room_height = room.height();
}

void restore_skin_place(node& n) {
  n.layout_base = n.skin_base;
  n.layout_room_width = n.skin_room_width;
  n.layout_room_height = n.skin_room_height;
  const rect room = n.parent ? n.parent->props.bounds : n.props.bounds;
  place(n, anchored(n, room.width(), room.height()));
}

void lay_out(node& n) {
  if (is_list(n)) {
    // Its items, then its scroll bar's range for them.
    fit_scrollbar(control::from_word(n.id));
    return;
  }
  const int width = n.props.bounds.width(), height = n.props.bounds.height();
  for (auto& child : n.children) {
    if (child->alive) place(*child, anchored(*child, width, height));
  }
}

void place_items(node& list) {
  const int width = list.props.bounds.width();
  int x = 0, y = 0, row = 0;
  for (auto& child : list.children) {
    if (!child->props.visible) continue;
    const rect& r = child->props.bounds;
    const bool full_width = (child->props.anchors & (anchor_left | anchor_right)) == (anchor_left | anchor_right);
    const int w = full_width ? width : r.width(), h = r.height();
    // The x > 0 test keeps an item wider than the list from wrapping at the start of a row. With
    // items 40 wide and 20, 30 and 10 high in a list 100 wide, the third goes to y 30 and the
    // content height is 40.
    if (x > 0 && x + w > width) {
      x = 0;
      y += row;
      row = 0;
    }
    place(*child, rect{x, y - list.props.scroll_pos, x + w, y - list.props.scroll_pos + h});
    rebase(*child);
    x += w;
    row = std::max(row, h);
  }
  list.props.content_height = y + row;
  notify(list);
}

}  // namespace platform::skin::detail
