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
};

}  // namespace platform::ui
