/*
 * Finds items through sibling, child and parent links; a child is an item only when its
 * owner_list() is the list. The check-box calls look inside each item with find_prefixed().
 */
#include "client/ui/frame/list_items.h"

#include "platform/skin/toolkit.h"

namespace qel::list_items {

std::vector<control> items(control list) {
  std::vector<control> found;
  if (!list) return found;
  auto hold = list.lock();
  for (control child = list.first_child(); child; child = child.next_sibling())
    if (child.owner_list() == list) found.push_back(child);
  return found;
}

void empty(control list) {
  if (!list) return;
  auto hold = list.lock();
  // items() returns a finished vector, so deleting a control cannot break the sibling walk.
  for (const control item : items(list)) platform::skin::Plugin_Delete(item);
  platform::skin::fit_scrollbar(list);
  platform::skin::Plugin_Redraw(list, 1);
}

control find_prefixed(control root, const std::wstring& prefix) {
  if (!root) return control();
  auto hold = root.lock();
  const std::wstring name = root.name();
  // The name must be longer than the prefix: for "box_", "box_7" matches and "box_" does not.
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return root;
  for (control child = root.first_child(); child; child = child.next_sibling())
    if (const control found = find_prefixed(child, prefix)) return found;
  return control();
}

std::vector<control> checked(control list, const std::wstring& check_prefix) {
  std::vector<control> found;
  for (const control item : items(list)) {
    const control box = find_prefixed(item, check_prefix);
    if (box && box.check() != 0) found.push_back(item);
  }
  return found;
}

void check_all(control list, const std::wstring& check_prefix, int check) {
  // An item without such a box yields a null control, which set_check skips.
  for (const control item : items(list)) set_check(find_prefixed(item, check_prefix), check);
}

void set_check(control c, int check) {
  if (!c) return;
  c.set_check(check);
  platform::skin::Plugin_Redraw(c, 1);
}

control item_of(control c) {
  const control list = c.owner_list();
  if (!list) return control();
  auto hold = c.lock();
  // Climbs until the parent is the list, so a nested button yields its whole item.
  for (control at = c; at; at = at.parent())
    if (at.parent() == list) return at;
  return control();
}

}  // namespace qel::list_items
