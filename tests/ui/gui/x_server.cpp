/*
 * Works on the X server directly through Xlib, to read what it holds for a window and to send it
 * requests and pointer input. The functions that take a wxWindow first get its X window id through
 * GDK and sync GDK's connection, so that what GDK has queued reaches the server before a second
 * connection asks about it. Each call opens a display connection of its own and closes it before
 * returning, so no state is kept between calls. Failure shows as false or as empty strings.
 */
#include "tests/ui/gui/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

namespace qel_test {

namespace {

// Gives None for a null pointer, for a window GTK has not realized yet, and for a GDK back end
// other than X11, so callers need just one check.
Window xid_of(wxWindow* top) {
  GdkWindow* gdk = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return None;
  gdk_display_sync(gdk_window_get_display(gdk));
  return gdk_x11_window_get_xid(gdk);
}

}  // namespace

// True means that the request was sent, not that it was granted. The window manager acts in its
// own time, so a caller has to wait until has_window_state shows the change.
bool ask_window_state(wxWindow* top, bool add, const char* first, const char* second) {
  const Window xid = xid_of(top);
  if (xid == None) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  // In _NET_WM_STATE messages 1 adds and 0 removes; a zero in the third slot below means there is
  // no second state.
  event.xclient.data.l[0] = add ? 1 : 0;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
  event.xclient.data.l[2] = second ? static_cast<long>(XInternAtom(display, second, False)) : 0;
  event.xclient.data.l[3] = 2;  // a pager's request
  // Window managers listen on the root window with these two masks, so the event goes there and
  // names the target window inside it.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool has_window_state(wxWindow* top, const char* state) {
  const Window xid = xid_of(top);
  if (xid == None) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // The length counts 32-bit units, so up to 64 states are read. A property that is absent or not
  // of type ATOM yields no items, and the answer stays false.
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type,
                         &format, &items, &left, &data) == Success &&
      data) {
    const Atom wanted = XInternAtom(display, state, False);
    // Xlib hands out format 32 items as C longs, also where a long has 64 bits, so they are read
    // as Atom and not as 32-bit integers.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == wanted;
    XFree(data);
  }
  XCloseDisplay(display);
  return found;
}

x_window_title x_title(wxWindow* top) {
  x_window_title out;
  GdkWindow* gdk = top ? gtk_widget_get_window(top->GetHandle()) : nullptr;
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return out;
  const Window xid = gdk_x11_window_get_xid(gdk);
  // A connection of its own: GDK's may hold requests not yet sent.
  gdk_display_sync(gdk_window_get_display(gdk));
  Display* display = XOpenDisplay(nullptr);
  if (!display) return out;

  XTextProperty name{};
  if (XGetWMName(display, xid, &name) && name.value) {
    const std::string bytes(reinterpret_cast<const char*>(name.value), name.nitems);
    if (name.encoding == XInternAtom(display, "UTF8_STRING", False)) {
      out.wm_name = bytes;
    } else if (name.encoding == XA_STRING) {  // Latin-1
      // Latin-1 codes equal the first 256 Unicode code points, so from 0x80 up each byte becomes
      // two in UTF-8: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      for (unsigned char c : bytes) {
        if (c < 0x80) {
          out.wm_name += static_cast<char>(c);
        } else {
          out.wm_name += static_cast<char>(0xC0 | (c >> 6));
          out.wm_name += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
    } else {  // compound text, in the locale's way
      char** list = nullptr;
      int count = 0;
      // A positive result counts characters that could not be converted and still comes with a
      // list; just negative results are errors.
      if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && count > 0 && list) {
        out.wm_name = list[0];
      }
      if (list) XFreeStringList(list);
    }
    XFree(name.value);
  }

  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  // 4096 units of four bytes allow 16384 bytes; a longer name is cut there. The items are bytes
  // here, so their count is the string's length.
  if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &left,
                         &data) == Success &&
      data) {
    out.net_wm_name.assign(reinterpret_cast<const char*>(data), items);
    XFree(data);
  }
  XCloseDisplay(display);
  return out;
}

bool double_click_at(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  const bool has_xtest = XTestQueryExtension(display, &event_base, &error_base, &major, &minor);
  if (has_xtest) {
    // Screen -1 stands for the one the pointer is on. The last argument of the XTest calls is a
    // delay in milliseconds, and CurrentTime is 0, so both clicks follow without a pause.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return has_xtest;
}

}  // namespace qel_test
