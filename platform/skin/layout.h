// How the controls of a skin window follow its size.
//
// Each control keeps a layout base: the place it had and its parent's size
// at that time (the skin file's, or what the program last gave it). When a
// control's size changes, its children are placed again from their bases by
// their anchors (the skin's <anchor>): an edge anchored to the parent's same
// edge keeps its distance to it; a control anchored left and right (top and
// bottom) stretches; one anchored to neither side keeps its centre where it
// was in proportion. A place is always computed from the base, so a window
// that comes back to its size has every control back where it was. A list
// (wxScrolledWindow) places its items itself: left to right, wrapping at its
// width, an item anchored left and right as wide as the list.
//
// Thread safety: every function with the node's skin lock held.
#pragma once

#include "platform/skin/model.h"

namespace platform::skin::detail {

// The control's place for its parent's size, from its base.
rect anchored(const node& n, int parent_width, int parent_height);

// The control's place now is its base (a placement by the program).
void rebase(node& n);

// The control back at the skin file's place, for its parent's size now.
void restore_skin_place(node& n);

// Places the children of n for its size now (a list: its items, and its
// scroll bar fitted), and so on down for those whose size changed.
void lay_out(node& n);

// Places a list's visible items left to right from its top shifted up by
// its scroll position, wrapping at its width; items anchored left and right
// take the list's width. Records their height as content_height.
void place_items(node& list);

}  // namespace platform::skin::detail
