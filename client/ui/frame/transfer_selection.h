// qel::transfer_selection: which rows of a transfer list are checked, the
// class of that selection, and the looks the list's start, pause and delete
// buttons take for each class. Both transfer pages (downloads and uploads)
// use them, so their buttons switch by one table.
//
// A row's check box is the row's child whose name begins with one of the
// row check-box prefixes (box_prefixes) and is longer than it (a template's
// own box is never a row's). A row's state look is the style of its first
// child (the state mark of a running row).
//
// Thread safety: any thread; each walk holds the skin's lock. Callers that
// must see the rows as one state hold the list's lock of the frame.
#pragma once

#include "platform/skin/control.h"

#include <string>
#include <vector>

namespace qel::transfer_selection {

using platform::skin::control;

// The class of the checked rows of a list.
enum selection_class : int {
  nothing_checked = 0,
  something_checked = 1,  // the anything-checked form's answer
  paused_rows = 4,        // paused, possibly with failed ones
  running_rows = 5,       // waiting or running, possibly with failed ones
  failed_only = 6,
  running_and_paused = 7,
};

// The prefixes of the row check boxes of the transfer and my-videos lists.
extern const wchar_t* const box_prefixes[];

// The row's check box; null when it has none.
control check_box(control row);
// The list's rows whose check box is checked, in list order.
std::vector<control> checked_rows(control list);
// The class of the list's checked rows, walked in list order: a waiting or
// running row after a paused one (or the other way round) ends the walk with
// running_and_paused; a failed row keeps running_rows or paused_rows and
// turns nothing_checked into failed_only; other looks (finished rows) count
// for nothing. With anything_form the walk ends at the first checked row
// with something_checked.
int selection_class_of(control list, bool anything_form = false);

// One button's look: its image style and whether it is enabled.
struct button_look {
  const wchar_t* style;
  bool enabled;
};
// The looks of a page's start, pause and delete buttons for a class;
// nothing_checked also clears the page's select-all box.
struct button_looks {
  button_look start, pause, remove;
};
// The looks for a class (0, 4, 5, 6, 7); any other class gives class 0's.
const button_looks& looks_for(int selection_class);

}  // namespace qel::transfer_selection
