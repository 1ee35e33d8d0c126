// The skin toolkit shown with wxWidgets: each attached skin window becomes
// native controls built by wxXmlResource from the skin's XRC files, kept
// equal to the model, and native user actions become toolkit events.
//
// Model changes made on any thread are noted and applied together on the UI
// thread (one pending flush at a time); a redraw applies what is pending
// and repaints. Clones are built from their top-level XRC object and mapped
// onto the model copy; hosted native windows are placed into their
// placeholder with AttachUnknownControl. Events: clicks (13), check boxes and
// toggle buttons (15), pointer enter/leave/move (3, 4, 9; 24 on a list),
// a click into a text field (5), scroll bars (28, with the scroll action),
// sliders (32), a click or double click on a list item (22 or 23 on the list,
// the item as the second argument). A control shows an image resource as its
// picture (bitmaps, buttons) or its background (anything else), loaded again
// when the resource changes. A control whose style is taken away (a hover
// look ending) gets back the colours and font it had before its first style.
//
// Needs the wxWidgets window back end (platform/ui/wx) running.
//
// Thread safety: changed, redraw and focus from any thread; the rest on the
// UI thread.
#pragma once

#include "platform/skin/presenter.h"

#include <wx/colour.h>
#include <wx/font.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class wxBitmap;
class wxEvtHandler;
class wxWindow;
class wxXmlResource;

namespace platform::skin {

class wx_presenter : public presenter {
 public:
  wx_presenter();
  ~wx_presenter() override;

  // The native control showing a control, or null. UI thread.
  wxWindow* native(control c) const;

  bool load(skin_handle skin, const std::vector<boost::filesystem::path>& xrc_files) override;
  void release(skin_handle skin) override;
  bool attach(skin_handle skin, HWND window, control root) override;
  void detach(HWND window) override;
  void changed(control c) override;
  void redraw(control c) override;
  void focus(HWND window, control c) override;

 private:
  // A native control's colours and font before any style was applied.
  struct plain_look {
    wxColour foreground;
    wxColour background;
    wxFont font;
  };
  struct shown {
    wxWindow* native;
    HWND window;
    std::wstring look;  // style and state last applied
    std::wstring image;
    std::optional<plain_look> plain;  // kept at the first style
  };

  void schedule();
  void flush();
  void sync(control c);
  bool build_clone(control c);
  void map_tree(const outline& o, wxWindow* native, HWND window);
  void apply(control c, shown& s);
  void show_image(control c, const properties& p, shown& s);
  void bind_events(wxWindow* native, control c, const std::wstring& kind);
  void forget(wxWindow* native);

  std::unique_ptr<wxEvtHandler> sink_;
  std::map<skin_handle, std::unique_ptr<wxXmlResource>> resources_;
  std::unordered_map<std::uintptr_t, shown> shown_;
  // The pictures controls draw as their background (shared with their paint handlers).
  std::unordered_map<wxWindow*, std::shared_ptr<wxBitmap>> backgrounds_;

  std::mutex mutex_;  // guards what follows
  std::set<std::uintptr_t> dirty_;
  std::set<std::uintptr_t> redraws_;
  std::vector<std::pair<HWND, control>> focus_;
  bool scheduled_ = false;
};

// Makes a wx_presenter the toolkit's presenter and returns it. UI thread,
// after the wxWidgets back end started and before any skin is loaded.
std::shared_ptr<wx_presenter> use_wx_presenter();

}  // namespace platform::skin
