/*
 * Copies part of the root window into a wxImage over a private X connection: one XGetImage fetches
 * the clipped area, then each pixel is split by the default visual's colour masks.
 */
#include "platform/ui/wx/screen_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::ui {

namespace {

// One colour channel of a pixel, scaled to 0..255 from the visual's mask.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  // Mask 0xF800 becomes 0x1F with shift 11, so pixel 0x8000 gives 16 * 255 / 31 = 131. A zero mask
  // skips the loop and yields 0.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
}

}  // namespace

wxImage grab_screen(const wxRect& area) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return wxImage();
  const int screen = DefaultScreen(display);
  // XGetImage fails with BadMatch when the rectangle reaches past the screen, so it is cut first.
  const wxRect r = area.Intersect(wxRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)));
  wxImage out;
  XImage* image = r.IsEmpty() ? nullptr
                              : XGetImage(display, DefaultRootWindow(display), r.x, r.y, r.width, r.height,
                                          AllPlanes, ZPixmap);
  if (image) {
    const Visual* visual = DefaultVisual(display, screen);
    out.Create(r.width, r.height, false);
    for (int y = 0; y < r.height; ++y) {
      for (int x = 0; x < r.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        out.SetRGB(x, y, channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                   channel(pixel, visual->blue_mask));
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return out;
}

}  // namespace platform::ui
