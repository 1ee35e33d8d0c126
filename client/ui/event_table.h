// The toolkit-event table of a window: rows of {control-name pattern, event
// code, handler}, walked in order; the first row whose pattern matches the
// name of the control that raised the event (the toolkit's MatchString) and
// whose code is the event's runs its handler, whose result is the message's.
// A row with a null pattern ends the table. Each window keeps its own static
// table and hands UM_DULIB_EVENT's two words to dispatch_event:
//
//   const qel::event_row<CPromptDialog> CPromptDialog::events[] = {
//       {L"promptdialog_close", 13, &CPromptDialog::on_close_click},
//       {nullptr, 0, nullptr}};
//   ... if (m.id == UM_DULIB_EVENT) return qel::dispatch_event(*this, events, m.wparam, m.lparam);
//
// Thread safety: on the thread that handles the window's messages (the UI thread).
#pragma once

#include "platform/skin/toolkit.h"
#include "platform/ui/types.h"

#include <cstdint>

namespace qel {

template <class Window>
struct event_row {
  const wchar_t* pattern;
  int code;
  int (Window::*handler)(platform::skin::control source, std::intptr_t arg1, std::intptr_t arg2);
};

// The first row that matches the event (the control's name is asked anew for
// each row), or null when none does or there is no record.
template <class Window>
const event_row<Window>* find_event_row(const event_row<Window>* table, platform::ui::WPARAM wparam,
                                        platform::ui::LPARAM lparam) {
  const auto* record = reinterpret_cast<const platform::skin::event_record*>(lparam);
  if (!record) return nullptr;
  const auto source = platform::skin::control::from_word(wparam);
  for (const event_row<Window>* row = table; row->pattern; ++row) {
    if (row->code == record->code && platform::skin::MatchString(row->pattern, source.name().c_str())) return row;
  }
  return nullptr;
}

// Runs the row's handler with the event's control and arguments.
template <class Window>
platform::ui::LRESULT run_event_row(Window& window, const event_row<Window>& row, platform::ui::WPARAM wparam,
                                    platform::ui::LPARAM lparam) {
  const auto* record = reinterpret_cast<const platform::skin::event_record*>(lparam);
  return (window.*row.handler)(platform::skin::control::from_word(wparam), record->arg1, record->arg2);
}

// The handler's result, or 0 when no row matches (or there is no record).
template <class Window>
platform::ui::LRESULT dispatch_event(Window& window, const event_row<Window>* table,
                                     platform::ui::WPARAM wparam, platform::ui::LPARAM lparam) {
  const event_row<Window>* row = find_event_row(table, wparam, lparam);
  return row ? run_event_row(window, *row, wparam, lparam) : 0;
}

}  // namespace qel
