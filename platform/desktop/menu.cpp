/*
 * Builds each item completely, then appends it to the model's vector.
 */
#include "platform/desktop/menu.h"

#include <utility>

namespace platform::desktop {

menu_item& menu_model::add(int id, std::wstring text) {
  menu_item item;
  item.id = id;
  item.text = std::move(text);
  items_.push_back(std::move(item));
  // The reference holds only until the next item is added, which may reallocate the vector.
  return items_.back();
}

void menu_model::add_separator() {
  menu_item item;
  item.type = menu_item::kind::separator;
  items_.push_back(std::move(item));
}

menu_item& menu_model::add_submenu(std::wstring text, const menu_model& submenu) {
  menu_item item;
  item.type = menu_item::kind::submenu;
  item.text = std::move(text);
  // A deep copy: later changes to submenu don't reach this menu.
  item.items = submenu.items();
  items_.push_back(std::move(item));
  return items_.back();
}

}  // namespace platform::desktop
