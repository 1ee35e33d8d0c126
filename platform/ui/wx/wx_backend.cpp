#include "platform/ui/wx/wx_backend.h"

#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/wx/wx_native.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/tglbtn.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace platform::ui {
namespace {

wx_backend* current = nullptr;

class wx_app : public wxApp {
 public:
  // No command line of wx's own: the program reads its arguments itself.
  bool OnInit() override { return true; }
};

// wx's log lines (XRC problems among them) go to the program's log instead of
// message boxes.
class log_to_client : public wxLog {
 protected:
  void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
    const auto severity = level <= wxLOG_Error     ? platform::log_level::error
                          : level == wxLOG_Warning ? platform::log_level::warning
                                                   : platform::log_level::debug;
    platform::log_line(severity) << "wxWidgets--->" << text.utf8_string();
  }
};

class window_timer : public wxTimer {
 public:
  window_timer(HWND target, std::uintptr_t id) : target_(target), id_(id) {}
  void Notify() override {
    if (window* w = window_registry::find(target_)) window_events::timer(*w, id_);
  }

 private:
  HWND target_;
  std::uintptr_t id_;
};

wxColour to_colour(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

rect to_rect(const wxRect& r) { return rect{r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()}; }

// The virtual-key code of a wx key code; 0 for keys the windows never see.
unsigned to_virtual_key(int code) {
  switch (code) {
    case WXK_BACK: return VK_BACK;
    case WXK_TAB: return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE: return VK_SPACE;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_END: return VK_END;
    case WXK_HOME: return VK_HOME;
    case WXK_LEFT: return VK_LEFT;
    case WXK_UP: return VK_UP;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_DOWN: return VK_DOWN;
    case WXK_DELETE: return VK_DELETE;
    default: break;
  }
  if (code >= WXK_F1 && code <= WXK_F12) return VK_F1 + static_cast<unsigned>(code - WXK_F1);
  if (code >= 'a' && code <= 'z') return static_cast<unsigned>(code - 'a' + 'A');
  if (code > 32 && code < 127) return static_cast<unsigned>(code);
  return 0;
}

// Shows a window's pre-translation the pointer over any of its children
// (hosted natives included) before the child gets it: wx sends mouse events
// only to the window under the pointer, so this filters them for the whole
// application.
//
// GTK's buttons click on a release whatever wx's handler of that release
// answers, right after it (or, in some versions, before it). So a consumed
// release also drops the button, check box or toggle command that the same
// release brings (a check box or toggle button gets its old state back);
// and a command that comes while a press is open shows the window the
// release first.
class pointer_filter : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_BUTTON || type == wxEVT_CHECKBOX || type == wxEVT_TOGGLEBUTTON) {
      if (press_open_) return release_by_command(event);
      return swallow_ ? drop(event) : Event_Skip;
    }
    pointer_action action;
    if (type == wxEVT_LEFT_DOWN) {
      action = pointer_action::left_down;
      press_open_ = true;
      answered_ = unanswered;
      swallow_ = false;
    } else if (type == wxEVT_MOTION) {
      action = pointer_action::move;
    } else if (type == wxEVT_LEFT_UP) {
      press_open_ = false;
      if (answered_ != unanswered) {
        const bool consumed = answered_ == consumed_release;
        answered_ = unanswered;
        return consumed ? Event_Processed : Event_Skip;
      }
      const bool consumed = show(event, pointer_action::left_up);
      if (consumed) {
        // Until this release has been handled to its end.
        swallow_ = true;
        wxTheApp->CallAfter([this] { swallow_ = false; });
      }
      return consumed ? Event_Processed : Event_Skip;
    } else if (type == wxEVT_RIGHT_UP) {
      action = pointer_action::right_up;
    } else if (type == wxEVT_LEFT_DCLICK) {
      action = pointer_action::left_double;
    } else {
      return Event_Skip;
    }
    return show(event, action) ? Event_Processed : Event_Skip;
  }

 private:
  enum answer { unanswered, passed_release, consumed_release };

  // Shows a mouse event's action to its top-level window; true when consumed.
  static bool show(wxEvent& event, pointer_action action) {
    auto* over = dynamic_cast<wxWindow*>(event.GetEventObject());
    return over && show(over, action, over->ClientToScreen(static_cast<wxMouseEvent&>(event).GetPosition()));
  }
  static bool show(wxWindow* over, pointer_action action, const wxPoint& at) {
    wxWindow* top = wxGetTopLevelParent(over);
    window* target = top ? window_registry::find(wx_backend::top_handle(top)) : nullptr;
    return target && window_events::pointer(*target, pointer_event{action, point{at.x, at.y}});
  }

  int release_by_command(wxEvent& event) {
    if (answered_ == unanswered) {
      auto* over = dynamic_cast<wxWindow*>(event.GetEventObject());
      const bool consumed = over && show(over, pointer_action::left_up, wxGetMousePosition());
      answered_ = consumed ? consumed_release : passed_release;
    }
    return answered_ == consumed_release ? drop(event) : Event_Skip;
  }

  static int drop(wxEvent& event) {
    if (auto* box = dynamic_cast<wxCheckBox*>(event.GetEventObject())) box->SetValue(!box->GetValue());
    if (auto* toggle = dynamic_cast<wxToggleButton*>(event.GetEventObject())) toggle->SetValue(!toggle->GetValue());
    return Event_Processed;
  }

  bool press_open_ = false;
  answer answered_ = unanswered;
  bool swallow_ = false;
};

}  // namespace

wx_backend::wx_backend() {
  if (current) throw std::logic_error("wx_backend: one back end at a time");
  wxApp::SetInstance(new wx_app);
  static char program[] = "orvane";
  static char* args[] = {program, nullptr};
  int count = 1;
  if (!wxEntryStart(count, args)) {
    throw std::runtime_error("wx_backend: wxWidgets could not start (no display?)");
  }
  delete wxLog::SetActiveTarget(new log_to_client);
  // A failed wx assertion is logged; its default dialog would stop the program.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& text) {
    platform::log_line(platform::log_level::error)
        << "wxWidgets--->assertion " << condition.utf8_string() << " failed in " << function.utf8_string() << " ("
        << file.utf8_string() << ":" << line << "): " << text.utf8_string();
  });
  wxTheApp->CallOnInit();
  wxTheApp->SetExitOnFrameDelete(false);
  wxInitAllImageHandlers();
  filter_ = std::make_unique<pointer_filter>();
  wxEvtHandler::AddFilter(filter_.get());
  sink_ = std::make_unique<wxEvtHandler>();
  sink_->Bind(wxEVT_THREAD, [](wxThreadEvent& event) {
    auto m = event.GetPayload<std::shared_ptr<message>>();
    if (application* app = application::instance()) app->deliver(*m);
  });
  current = this;
}

wx_backend::~wx_backend() {
  current = nullptr;
  timers_.clear();
  // Children go with their top-level windows.
  std::vector<wxWindow*> tops;
  for (auto& entry : natives_) {
    if (entry.second->IsTopLevel()) tops.push_back(entry.second);
  }
  natives_.clear();
  handles_.clear();
  for (wxWindow* top : tops) top->Destroy();
  sink_.reset();  // frees messages still queued
  wxEvtHandler::RemoveFilter(filter_.get());
  filter_.reset();
  if (wxTheApp) wxTheApp->OnExit();
  wxEntryCleanup();
}

wxWindow* wx_backend::native(HWND handle) {
  if (!current) return nullptr;
  auto it = current->natives_.find(handle);
  return it == current->natives_.end() ? nullptr : it->second;
}

namespace {

// wx gives a frame without a border no resize function for the window
// manager (only move, minimise and maximise), and a window manager then
// refuses to maximise it as well. Given once wx has given its own (the
// native window exists from the first showing on).
// A window kept at its size is offered moving and minimising only.
void allow_resizing(wxWindow* top, bool resizable = true) {
  if (GdkWindow* gdk = gtk_widget_get_window(top->GetHandle())) {
    const int functions = resizable ? GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_MINIMIZE | GDK_FUNC_MAXIMIZE
                                    : GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE;
    gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
  }
}

// GTK gives the X server a window's title as WM_NAME in the locale's
// character set, and leaves WM_NAME unset when the locale (the bare "C"
// one) cannot hold it; the title then goes there as UTF-8 text, which
// window managers and task lists read as well.
void name_for_x_server(GtkWidget* widget) {
  if (g_get_charset(nullptr) || !GTK_IS_WINDOW(widget)) return;
  const char* title = gtk_window_get_title(GTK_WINDOW(widget));
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!title || !gdk || !GDK_IS_X11_WINDOW(gdk)) return;
  bool ascii = true;
  for (const char* c = title; *c; ++c) ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
  if (ascii) return;
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  XChangeProperty(display, GDK_WINDOW_XID(gdk), XA_WM_NAME, XInternAtom(display, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
}

// Gives a window a new place and size. A top-level window's also goes to the
// X server as it is: GTK asks the window manager only for a size that
// differs from the one it last heard of, so a size asked while the answer
// to an earlier request was still to come (the window manager reporting
// the size asked now, on its way through another) was never asked, and the
// late answer stayed: the window kept the earlier size.
void set_geometry(wxWindow* n, const wxRect& r) {
  n->SetSize(r);
  if (!n->IsTopLevel()) return;
  if (GdkWindow* gdk = gtk_widget_get_window(n->GetHandle())) {
    gdk_window_move_resize(gdk, r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight());
  }
}

}  // namespace

wxWindow* wx_backend::make_native(window& w, wxWindow* parent) {
  const wxString title = wxString(w.title());
  switch (w.kind()) {
    case window_kind::frame: {
      // Resizable, though borderless: a window that is not gives the window
      // manager its size as both least and most, so it could neither be made
      // smaller by the program nor maximised.
      return new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                         w.borderless() ? wxBORDER_NONE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX
                                        : wxDEFAULT_FRAME_STYLE);
    }
    case window_kind::dialog:
      return new wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_NONE);
    case window_kind::child: {
      if (!parent) return nullptr;
      if (auto* source = dynamic_cast<wx_native_source*>(&w)) return source->make_native(parent, w.id());
      auto* box = dynamic_cast<rich_edit*>(&w);
      if (!box) return new wxPanel(parent, w.id());
      long style = wxTE_RICH2;
      style |= box->has_style(rich_edit::multi_line) ? wxTE_MULTILINE : wxTE_PROCESS_ENTER;
      if (box->has_style(rich_edit::read_only)) style |= wxTE_READONLY;
      if (box->has_style(rich_edit::vertical_scroll)) style |= wxVSCROLL;
      return new wxTextCtrl(parent, box->id(), wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            style);
    }
  }
  return nullptr;
}

bool wx_backend::create_native(window& w) {
  wxWindow* parent = w.parent() ? native(w.parent()->handle()) : nullptr;
  wxWindow* made = make_native(w, parent);
  if (!made) return false;
  const HWND handle = w.handle();
  natives_[handle] = made;
  handles_[made] = handle;
  // A child hosted in a placeholder dies with it when the skin drops the
  // placeholder; the handle then names no native any more.
  made->Bind(wxEVT_DESTROY, [this, made, handle](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() != made) return;
    forget(handle, made);
  });
  if (auto* text = dynamic_cast<wxTextCtrl*>(made); text && dynamic_cast<rich_edit*>(&w)) bind_text(text, handle);
  if (made->IsTopLevel()) {
    made->Bind(wxEVT_CLOSE_WINDOW, [handle](wxCloseEvent& event) {
      window* target = window_registry::find(handle);
      if (target) {
        window_events::close(*target);
      } else {
        event.Skip();
      }
    });
    g_signal_connect_after(made->GetHandle(), "realize", G_CALLBACK(name_for_x_server), nullptr);
    // Every key reaches the window first; what it leaves goes on to the
    // focused control and wx's own handling.
    made->Bind(wxEVT_CHAR_HOOK, [handle](wxKeyEvent& event) {
      window* target = window_registry::find(handle);
      const unsigned key = to_virtual_key(event.GetKeyCode());
      if (!target || key == 0 || !window_events::key_down(*target, key)) event.Skip();
    });
    made->Bind(wxEVT_SIZE, [handle, made](wxSizeEvent& event) {
      event.Skip();
      window* target = window_registry::find(handle);
      const wxSize size = made->GetClientSize();
      if (target) window_events::size(*target, size.GetWidth(), size.GetHeight());
      report_maximised(handle, made);
    });
    // The window manager's answer to a maximise (or its own change): the
    // state arrives with or after the size, so it is read once both are in.
    made->Bind(wxEVT_MAXIMIZE, [handle, made](wxMaximizeEvent& event) {
      event.Skip();
      report_maximised(handle, made);
    });
  }
  return true;
}

void wx_backend::report_maximised(HWND handle, wxWindow* top) {
  top->CallAfter([handle] {
    window* target = window_registry::find(handle);
    auto* native_top = dynamic_cast<wxTopLevelWindow*>(wx_backend::native(handle));
    if (target && native_top) window_events::maximised(*target, native_top->IsMaximized());
  });
}

// What the user does in a rich-edit box reaches the control.
void wx_backend::bind_text(wxTextCtrl* text, HWND handle) {
  auto box = [handle] { return dynamic_cast<rich_edit*>(window_registry::find(handle)); };
  text->Bind(wxEVT_TEXT, [box, text](wxCommandEvent&) {
    rich_edit* b = box();
    if (!b) return;
    b->user_edited(text->GetValue().ToStdWstring());
    // A multi-line box has no native length limit: what the box did not
    // keep is taken back from the screen too.
    if (text->IsMultiLine() && text->GetValue().ToStdWstring() != b->text()) {
      text->ChangeValue(wxString(b->text()));
      text->SetInsertionPoint(static_cast<long>(b->caret()));
    }
  });
  if (!text->IsMultiLine()) {
    text->Bind(wxEVT_TEXT_ENTER, [box](wxCommandEvent&) {
      if (rich_edit* b = box()) b->user_pressed_enter();
    });
  }
  text->Bind(wxEVT_SET_FOCUS, [box](wxFocusEvent& event) {
    event.Skip();
    if (rich_edit* b = box()) b->user_focused();
  });
}

void wx_backend::forget(HWND handle, wxWindow* native) {
  auto it = natives_.find(handle);
  if (it != natives_.end() && it->second == native) natives_.erase(it);
  handles_.erase(native);
}

HWND wx_backend::top_handle(wxWindow* top) {
  if (!current) return 0;
  auto it = current->handles_.find(top);
  return it == current->handles_.end() ? 0 : it->second;
}

HWND wx_backend::handle_of(wxWindow* native) {
  if (!current) return 0;
  for (wxWindow* at = native; at; at = at->GetParent()) {
    auto it = current->handles_.find(at);
    if (it != current->handles_.end()) return it->second;
  }
  return 0;
}

void wx_backend::destroy_native(window& w) {
  full_screen_rects_.erase(w.handle());
  auto it = natives_.find(w.handle());
  if (it == natives_.end()) return;
  wxWindow* gone = it->second;
  natives_.erase(it);
  handles_.erase(gone);
  if (auto* dlg = dynamic_cast<wxDialog*>(gone); dlg && dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
  gone->Destroy();
}

void wx_backend::show(window& w, bool visible) {
  wxWindow* n = native(w.handle());
  if (!n) return;
  if (visible) wxTheApp->ProcessPendingEvents();  // what waits for the window's controls, first
  n->Show(visible);
  if (visible && w.kind() == window_kind::frame && w.borderless()) allow_resizing(n, !w.fixed_size());
}

void wx_backend::set_topmost(window& w, bool on) {
  wxWindow* n = native(w.handle());
  if (!n || !n->IsTopLevel()) return;
  const long style = n->GetWindowStyleFlag();
  n->SetWindowStyleFlag(on ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
}

// The size hints make the least and the most size the present one; a
// window manager then neither resizes nor maximises the window.
void wx_backend::set_fixed_size(window& w, bool fixed) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(native(w.handle()));
  if (!top) return;
  const wxSize size = fixed ? top->GetSize() : wxDefaultSize;
  top->SetSizeHints(size, size);
  if (w.kind() == window_kind::frame && w.borderless()) allow_resizing(top, !fixed);
}

void wx_backend::set_title(window& w, const std::wstring& title) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(native(w.handle()));
  if (!top) return;
  top->SetTitle(wxString(title));
  if (gtk_widget_get_realized(top->GetHandle())) name_for_x_server(top->GetHandle());
}

rect wx_backend::window_rect(const window& w) {
  wxWindow* n = native(w.handle());
  return n ? to_rect(n->GetRect()) : rect{};
}

void wx_backend::move(window& w, const rect& where) {
  if (wxWindow* n = native(w.handle())) set_geometry(n, wxRect(where.left, where.top, where.width(), where.height()));
}

void wx_backend::set_state(window& w, window_state state) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(native(w.handle()));
  if (!top) return;
  switch (state) {
    case window_state::minimised:
      top->Iconize(true);
      break;
    case window_state::maximised:
      top->Maximize(true);
      break;
    case window_state::normal:
      // wx's Restore on GTK only presents the window: a maximised one is
      // asked out of that state itself.
      if (top->IsMaximized()) top->Maximize(false);
      top->Restore();
      break;
  }
}

// Full screen is the screen's rectangle above other windows, done here
// rather than by the window manager's full-screen state: the frames are
// borderless anyway, and without a window manager wx's own fallback resizes
// the X window behind GTK's back, so later moves are lost.
void wx_backend::set_full_screen(window& w, bool on) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(native(w.handle()));
  if (!top) return;
  const long style = top->GetWindowStyleFlag();
  if (on) {
    full_screen_rects_[w.handle()] = top->GetRect();
    const int at = wxDisplay::GetFromWindow(top);
    top->SetWindowStyleFlag(style | wxSTAY_ON_TOP);
    set_geometry(top, wxDisplay(at == wxNOT_FOUND ? 0u : static_cast<unsigned>(at)).GetGeometry());
    return;
  }
  top->SetWindowStyleFlag(w.topmost() ? style : style & ~wxSTAY_ON_TOP);
  auto saved = full_screen_rects_.find(w.handle());
  if (saved != full_screen_rects_.end()) {
    set_geometry(top, saved->second);
    full_screen_rects_.erase(saved);
  }
}

void wx_backend::raise(window& w) {
  wxWindow* n = native(w.handle());
  if (!n) return;
  n->Raise();
  if (!n->IsTopLevel()) n->SetFocus();
}

rect wx_backend::work_area() {
  const int at = wxDisplay::GetCount() > 0 ? 0 : wxNOT_FOUND;
  return at == wxNOT_FOUND ? rect{} : to_rect(wxDisplay(static_cast<unsigned>(at)).GetClientArea());
}

point wx_backend::cursor_pos() {
  const wxPoint at = wxGetMousePosition();
  return point{at.x, at.y};
}

int wx_backend::run_modal(dialog& d) {
  auto* dlg = dynamic_cast<wxDialog*>(native(d.handle()));
  if (!dlg || d.ended()) return IDCANCEL;
  if (d.owner() && native(d.owner()->handle())) {
    dlg->CentreOnParent();
  } else {
    dlg->CentreOnScreen();
  }
  wxTheApp->ProcessPendingEvents();  // what waits for the dialog's controls, first
  const int result = dlg->ShowModal();
  // What lay under the dialog is drawn again: a page's view that missed the
  // expose would keep the dialog's white in its place.
  for (wxWindow* top : wxTopLevelWindows) {
    if (top != dlg && top->IsShown()) top->Refresh();
  }
  return result;
}

void wx_backend::end_modal(dialog& d, int result) {
  auto* dlg = dynamic_cast<wxDialog*>(native(d.handle()));
  if (dlg && dlg->IsModal()) dlg->EndModal(result);
}

void wx_backend::set_timer(window& w, std::uintptr_t id, unsigned ms) {
  auto& slot = timers_[{w.handle(), id}];
  slot = std::make_unique<window_timer>(w.handle(), id);
  slot->Start(static_cast<int>(ms));
}

void wx_backend::kill_timer(window& w, std::uintptr_t id) { timers_.erase({w.handle(), id}); }

int wx_backend::message_box(window* owner, const std::wstring& text, const std::wstring& caption) {
  wxWindow* parent = owner ? native(owner->handle()) : nullptr;
  wxMessageBox(wxString(text), wxString(caption), wxOK, parent);
  return IDOK;
}

void wx_backend::show_wait_cursor(bool on) {
  if (!on) {
    if (wxIsBusy()) wxEndBusyCursor();
    return;
  }
  wxBeginBusyCursor();
  // The X server gets the cursor now: the UI thread is about to wait and
  // runs no loop that would send it.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
}

void wx_backend::update_rich_edit(rich_edit& box) {
  auto* text = dynamic_cast<wxTextCtrl*>(native(box.handle()));
  if (!text) return;
  const rich_edit::char_format& f = box.default_format();
  wxFontInfo info(f.height_twips / 20.0);
  info.FaceName(wxString(f.face)).Bold(f.bold).Italic(f.italic).Underlined(f.underline);
  const wxColour background = to_colour(box.background_colour());
  wxTextAttr look(to_colour(f.colour), background, wxFont(info));
  text->SetBackgroundColour(background);
  text->SetForegroundColour(look.GetTextColour());  // for what the user types
  text->SetDefaultStyle(look);
  // GTK keeps a length limit on one-line boxes only (asking a multi-line one
  // asserts); multi-line boxes are held to it as the user types (bind_text).
  if (!text->IsMultiLine()) text->SetMaxLength(static_cast<unsigned long>(box.limit()));
  const wxString content(box.text());
  if (text->GetValue() != content) text->ChangeValue(content);
  text->SetStyle(0, text->GetLastPosition(), look);
}

void wx_backend::queue(std::unique_ptr<message> m) {
  auto* event = new wxThreadEvent(wxEVT_THREAD);
  event->SetPayload(std::shared_ptr<message>(std::move(m)));
  sink_->QueueEvent(event);
}

int wx_backend::run() {
  quit_code_ = 0;
  wxTheApp->MainLoop();
  return quit_code_;
}

void wx_backend::quit(int code) {
  quit_code_ = code;
  wxTheApp->ExitMainLoop();
}

}  // namespace platform::ui
