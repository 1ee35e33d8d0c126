// The X server itself, for what wxWidgets does not show: a top window's
// names as the server holds them for the window manager and the task list
// (WM_NAME and _NET_WM_NAME), requests to the window manager, and a double
// click sent in one go.
//
// Thread safety: the test's main thread.
#pragma once

#include <string>

class wxWindow;

namespace qel_test {

struct x_window_title {
  std::string wm_name;      // WM_NAME, as UTF-8
  std::string net_wm_name;  // _NET_WM_NAME (UTF-8 on the server)
};

// Both empty when the window has no X window yet.
x_window_title x_title(wxWindow* top);

// Asks the window manager, as a pager or wmctrl does, to add (or remove)
// states of the top window: "_NET_WM_STATE_MAXIMIZED_VERT" and the like.
// False without an X window.
bool ask_window_state(wxWindow* top, bool add, const char* first, const char* second = nullptr);
// Whether the window manager lists the state for the top window.
bool has_window_state(wxWindow* top, const char* state);

// Moves the pointer to the screen point and clicks twice there at once
// through XTest (wxUIActionSimulator waits for each click to be handled,
// which on a busy program can take longer than a double click may); false
// when the display has no XTest.
bool double_click_at(int x, int y);

}  // namespace qel_test
