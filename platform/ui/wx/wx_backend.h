// The window layer on wxWidgets 3.2 (GTK): frames are wxFrame, dialogs are
// borderless wxDialog run with ShowModal, rich-edit controls are wxTextCtrl,
// other child windows make their own native (wx_native.h) or are a wxPanel. A post is a wxThreadEvent whose payload owns the message (and
// so the record), delivered in order on the UI thread; a message whose
// window is gone is freed unhandled, and so are messages still queued when
// the back end ends. Before a window is shown, the events already queued are
// handled, so that changes waiting for its controls (skin) come first. wx's
// own log lines go to the client's log. Keys reach a top-level window
// through wxEVT_CHAR_HOOK, the pointer through an application-wide event
// filter (so a window sees it over its children), sizes through wxEVT_SIZE.
//
// Creating the back end starts wxWidgets in the process: it needs a display
// (DISPLAY set) and throws std::runtime_error without one. One at a time.
//
// Thread safety: queue() from any thread; everything else on the UI thread.
#pragma once

#include "platform/ui/backend.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include <wx/gdicmn.h>

class wxWindow;
class wxTimer;
class wxTextCtrl;
class wxEvtHandler;
class wxEventFilter;

namespace platform::ui {

class wx_backend : public backend {
 public:
  wx_backend();
  ~wx_backend() override;

  // The native window of a handle, or null. UI thread.
  static wxWindow* native(HWND handle);
  // The handle of the window whose native is this one or holds it, or 0.
  // UI thread.
  static HWND handle_of(wxWindow* native);
  // The handle of a top-level native, or 0. UI thread.
  static HWND top_handle(wxWindow* top);

  bool create_native(window& w) override;
  void destroy_native(window& w) override;
  void show(window& w, bool visible) override;
  void set_topmost(window& w, bool on) override;
  void set_title(window& w, const std::wstring& title) override;
  void set_fixed_size(window& w, bool fixed) override;
  rect window_rect(const window& w) override;
  void move(window& w, const rect& where) override;
  void set_state(window& w, window_state state) override;
  void set_full_screen(window& w, bool on) override;
  void raise(window& w) override;
  rect work_area() override;
  point cursor_pos() override;
  int run_modal(dialog& d) override;
  void end_modal(dialog& d, int result) override;
  void set_timer(window& w, std::uintptr_t id, unsigned ms) override;
  void kill_timer(window& w, std::uintptr_t id) override;
  int message_box(window* owner, const std::wstring& text, const std::wstring& caption) override;
  void show_wait_cursor(bool on) override;
  void update_rich_edit(rich_edit& box) override;
  void queue(std::unique_ptr<message> m) override;
  int run() override;
  void quit(int code) override;

 private:
  wxWindow* make_native(window& w, wxWindow* parent);
  void forget(HWND handle, wxWindow* native);
  static void bind_text(wxTextCtrl* text, HWND handle);
  // Tells the window, on the loop's next turn, whether its native is maximised.
  static void report_maximised(HWND handle, wxWindow* top);

  std::unique_ptr<wxEventFilter> filter_;
  std::unique_ptr<wxEvtHandler> sink_;
  std::unordered_map<HWND, wxWindow*> natives_;
  std::unordered_map<wxWindow*, HWND> handles_;
  std::unordered_map<HWND, wxRect> full_screen_rects_;  // the rectangle to go back to
  std::map<std::pair<HWND, std::uintptr_t>, std::unique_ptr<wxTimer>> timers_;
  int quit_code_ = 0;
};

}  // namespace platform::ui
