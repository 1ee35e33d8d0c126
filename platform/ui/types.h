// The word types, message numbers and results of the window layer.
//
// Windows are addressed by handles (HWND), plain pointer-sized numbers that
// stay unique for the life of the process, so a handle kept after its window
// was destroyed names no window. Message parameters are pointer-sized, so a
// control handle or a record's address fits in either one.
//
// Thread safety: constants and types only.
#pragma once

#include <cstdint>

namespace platform::ui {

using HWND = std::uintptr_t;    // 0 names no window
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Messages the layer itself delivers to a window's handler; a window's own
// messages are numbered from WM_USER up.
constexpr UINT WM_COMMAND = 0x0111;  // a child's notification: LOWORD id, HIWORD code; lparam its handle
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

// Results of a modal dialog.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF rgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Virtual-key codes of the keys windows handle (on_key_down); a letter or
// digit key is its upper-case ASCII code.
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;  // page up
constexpr unsigned VK_NEXT = 0x22;   // page down
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_F1 = 0x70;  // F2 to F12 follow

// A point in pixels.
struct point {
  int x = 0;
  int y = 0;
  bool operator==(const point& other) const { return x == other.x && y == other.y; }
};

// A rectangle in pixels; right and bottom lie just outside it.
struct rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const rect& other) const {
    return left == other.left && top == other.top && right == other.right &&
           bottom == other.bottom;
  }
  bool contains(const point& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// What the pointer did, as a window's pre-translation sees it.
enum class pointer_action { left_down, move, left_up, right_up, left_double };

struct pointer_event {
  pointer_action action = pointer_action::move;
  point screen;  // where, in screen pixels
};

// The state a top-level window was asked to take.
enum class window_state { normal, minimised, maximised };

}  // namespace platform::ui
