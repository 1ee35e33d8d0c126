// A pop-up menu as data: commands (id, text, enabled, check mark, picture),
// separators and submenus, in the order they are shown. A desktop back end
// turns it into a native menu; the headless double keeps it for tests.
//
// Thread safety: a plain value; one thread at a time.
#pragma once

#include <string>
#include <vector>

namespace platform::desktop {

struct menu_item {
  enum class kind { command, separator, submenu };

  kind type = kind::command;
  int id = 0;                   // commands only; ids are above 0
  std::wstring text;            // commands and submenus
  bool enabled = true;
  bool checked = false;         // a check mark beside the text
  std::string picture;          // a PNG file (UTF-8 path), or empty
  std::vector<menu_item> items; // a submenu's own items
};

class menu_model {
 public:
  // Each returns the new item so that its flags and picture can be set.
  menu_item& add(int id, std::wstring text);
  void add_separator();
  menu_item& add_submenu(std::wstring text, const menu_model& submenu);

  const std::vector<menu_item>& items() const { return items_; }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<menu_item> items_;
};

}  // namespace platform::desktop
