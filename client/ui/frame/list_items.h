// qel::list_items: the items cloned into a skin list and the controls inside
// them, as the frame's my-videos and messages handlers walk them. An item is
// a child of the list that was cloned into it (its template stays).
//
// Thread safety: any thread; each walk holds the skin's lock.
#pragma once

#include "platform/skin/control.h"

#include <string>
#include <vector>

namespace qel::list_items {

using platform::skin::control;

// The list's cloned items, in list order; none for a null list.
std::vector<control> items(control list);
// Deletes the list's cloned items, brings its scroll bar back to the top
// and redraws it; the template stays.
void empty(control list);
// The first control inside root (depth first, root itself included) whose
// name starts with prefix and goes on after it: a clone's control, never the
// template's own; null when none.
control find_prefixed(control root, const std::wstring& prefix);
// The items whose check box (the control of that prefix inside them) is
// checked, in list order.
std::vector<control> checked(control list, const std::wstring& check_prefix);
// Every item's check box to the check, redrawn.
void check_all(control list, const std::wstring& check_prefix, int check);
// A control's check, redrawn; nothing for a null control.
void set_check(control c, int check);
// The item of its list that holds c (c itself, or one of its parents); null
// when c is in no list's item.
control item_of(control c);

}  // namespace qel::list_items
