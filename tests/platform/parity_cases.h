// The cases both back ends must agree on: a user action on a control of the
// test skin's "parity_window" and the toolkit events it raises, in order.
// Item controls belong to the clone "parity_item_1" of the list's template.
//
// Thread safety: constants only.
#pragma once

#include "platform/skin/toolkit.h"

#include <vector>

namespace qel_test {

// step_right: the slider one step to the right (a key on the real one).
enum class user_action { click, double_click, choose_second, type_x, resize_list, step_right };

struct expected_event {
  const wchar_t* source;
  int code;
  std::intptr_t arg1 = 0;
  bool item_as_arg2 = false;  // arg2 carries the clone parity_item_1
};

struct parity_case {
  const wchar_t* control;
  user_action action;
  std::vector<expected_event> events;
};

inline std::vector<parity_case> parity_cases() {
  using namespace platform::skin;
  return {
      {L"parity_button", user_action::click, {{L"parity_button", clicked}}},
      {L"parity_check", user_action::click, {{L"parity_check", check_toggled}}},
      {L"parity_toggle", user_action::click, {{L"parity_toggle", check_toggled}}},
      {L"parity_node", user_action::click, {{L"parity_node", tree_toggled, 1}}},
      {L"parity_choice", user_action::choose_second, {{L"parity_choice", choice_made, 1}}},
      {L"parity_radio_b", user_action::click, {{L"parity_radio_b", radio_chosen}}},
      {L"parity_edit", user_action::type_x, {{L"parity_edit", text_click}, {L"parity_edit", text_changed}}},
      {L"parity_tab_b", user_action::click, {{L"parity_tab_b", tab_selected}}},
      {L"parity_list", user_action::resize_list, {{L"parity_list", layout_resized, 300}}},
      {L"parity_slider", user_action::step_right, {{L"parity_slider", slider_moved, 1}}},
      {L"parity_item_title_1", user_action::click, {{L"parity_list", item_chosen, 0, true}}},
      {L"parity_item_title_1",
       user_action::double_click,
       {{L"parity_list", item_chosen, 0, true}, {L"parity_list", item_activated, 0, true}}},
      {L"parity_item_button_1", user_action::click, {{L"parity_item_button_1", clicked}}},
      {L"parity_item_check_1", user_action::click, {{L"parity_item_check_1", check_toggled}}},
  };
}

// Fills the attached parity window as both halves need it: the clone
// "parity_item_1" shown in the list (returned) and a second choice item
// "thirty" with data 30.
inline platform::skin::control fill_parity_window(platform::ui::HWND window) {
  using namespace platform::skin;
  const control list = GetPluginByName(window, L"parity_list");
  const control item = Plugin_Clone(GetPluginByName(window, L"parity_item_template"), list, L"parity_item_", 1);
  Plugin_SetVisible(item, 1);
  list.relayout();
  GetPluginByName(window, L"parity_choice").add_item(L"thirty", 30);
  return item;
}

}  // namespace qel_test
