// What the X server shows in a rectangle of the screen, read from the server
// itself. A wxScreenDC on GTK 3 may hand back what an earlier one saw, so
// screenshots taken after a change would show the old picture.
//
// Thread safety: any thread (it opens its own display connection).
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace platform::ui {

// The pixels of the rectangle (cut to the screen); an empty image when there
// is no display or the rectangle lies off the screen.
wxImage grab_screen(const wxRect& area);

}  // namespace platform::ui
