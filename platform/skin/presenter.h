// The native side of the skin toolkit: a presenter shows the model's
// windows with native widgets and turns native user actions into toolkit
// events (raise_event). Without one the toolkit is headless.
//
// The model calls changed / redraw / focus from whatever thread changed it,
// with the skin's lock held: a presenter only notes the change there and
// applies it on the UI thread. load, release, attach and detach come on the
// UI thread without the lock.
//
// Thread safety: set_presenter once, on the UI thread, before any skin is
// loaded; the queries below from any thread.
#pragma once

#include "platform/skin/pixels.h"
#include "platform/skin/toolkit.h"

#include <boost/filesystem/path.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform::skin {

class presenter {
 public:
  virtual ~presenter() = default;

  virtual bool load(skin_handle skin, const std::vector<boost::filesystem::path>& xrc_files) = 0;
  virtual void release(skin_handle skin) = 0;
  // Builds the native controls of the window's tree (root: the skin window).
  virtual bool attach(skin_handle skin, HWND window, control root) = 0;
  virtual void detach(HWND window) = 0;

  // A control was made, changed or deleted.
  virtual void changed(control c) = 0;
  virtual void redraw(control c) = 0;
  virtual void focus(HWND window, control c) = 0;
};

void set_presenter(std::shared_ptr<presenter> p);

// The look a style gives at a state word: its entry for that state, else
// its entry for state 0, else an empty look.
struct style_look {
  bool has_foreground = false;
  ui::COLORREF foreground = 0;
  bool has_background = false;
  ui::COLORREF background = 0;
  std::wstring font_face;
  int font_size = 0;  // points; 0 keeps the font's size
  bool bold = false;
  std::wstring bitmap;  // an image file
  std::wstring cursor;  // the pointer over the control: "hand" or "arrow"; "" keeps it
};
style_look find_look(skin_handle skin, const std::wstring& style, unsigned state);

// The file of a named image resource, "" when the skin has none.
std::wstring image_file(skin_handle skin, const std::wstring& name);

// What a named image resource shows: its pixels when it was given some,
// else its file; empty for an unknown name. version changes with each new
// file, pointing or pixels.
struct image_source {
  std::wstring file;
  std::shared_ptr<const pixel_image> pixels;
  unsigned version = 0;
};
image_source find_image(skin_handle skin, const std::wstring& name);

// The shape of a subtree, for building native controls alongside it.
struct outline {
  control c;
  std::wstring name;
  std::wstring kind;
  std::wstring origin;  // top-level object it was made from, "" for none
  std::vector<outline> children;
};
outline outline_of(control root);

skin_handle skin_of(control c);
HWND window_of(control c);

// The native keyboard went to the control: the model's focus follows, without
// asking the presenter to move it (GetFocusPlugin then tells where the user is).
void note_focus(control c);

}  // namespace platform::skin
