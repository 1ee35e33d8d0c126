#include "platform/ui/wx/wx_backend.h"

#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/wx/wx_native.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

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
  wxTheApp->CallOnInit();
  wxTheApp->SetExitOnFrameDelete(false);
  wxInitAllImageHandlers();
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
  if (wxTheApp) wxTheApp->OnExit();
  wxEntryCleanup();
}

wxWindow* wx_backend::native(HWND handle) {
  if (!current) return nullptr;
  auto it = current->natives_.find(handle);
  return it == current->natives_.end() ? nullptr : it->second;
}

wxWindow* wx_backend::make_native(window& w, wxWindow* parent) {
  const wxString title = wxString(w.title());
  switch (w.kind()) {
    case window_kind::frame:
      return new wxFrame(nullptr, wxID_ANY, title);
    case window_kind::dialog:
      return new wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_NONE);
    case window_kind::child: {
      if (!parent) return nullptr;
      if (auto* source = dynamic_cast<wx_native_source*>(&w)) return source->make_native(parent, w.id());
      auto* box = dynamic_cast<rich_edit*>(&w);
      if (!box) return new wxPanel(parent, w.id());
      long style = wxTE_RICH2;
      if (box->has_style(rich_edit::multi_line)) style |= wxTE_MULTILINE;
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
  if (made->IsTopLevel()) {
    made->Bind(wxEVT_CLOSE_WINDOW, [handle](wxCloseEvent& event) {
      window* target = window_registry::find(handle);
      if (target) {
        window_events::close(*target);
      } else {
        event.Skip();
      }
    });
    made->Bind(wxEVT_CHAR_HOOK, [handle](wxKeyEvent& event) {
      window* target = window_registry::find(handle);
      if (target && event.GetKeyCode() == WXK_ESCAPE) {
        window_events::escape(*target);
      } else {
        event.Skip();
      }
    });
  }
  return true;
}

void wx_backend::forget(HWND handle, wxWindow* native) {
  auto it = natives_.find(handle);
  if (it != natives_.end() && it->second == native) natives_.erase(it);
  handles_.erase(native);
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
}

void wx_backend::set_topmost(window& w) {
  if (wxWindow* n = native(w.handle())) n->SetWindowStyleFlag(n->GetWindowStyleFlag() | wxSTAY_ON_TOP);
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
  return dlg->ShowModal();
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

void wx_backend::update_rich_edit(rich_edit& box) {
  auto* text = dynamic_cast<wxTextCtrl*>(native(box.handle()));
  if (!text) return;
  const rich_edit::char_format& f = box.default_format();
  wxFontInfo info(f.height_twips / 20.0);
  info.FaceName(wxString(f.face)).Bold(f.bold).Italic(f.italic).Underlined(f.underline);
  const wxColour background = to_colour(box.background_colour());
  wxTextAttr look(*wxBLACK, background, wxFont(info));
  text->SetBackgroundColour(background);
  text->SetDefaultStyle(look);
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
