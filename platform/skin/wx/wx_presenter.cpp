/*
 * Builds wx widgets from a skin's XRC files and keeps them in step with the model's controls.
 * attach and build_clone load a tree, and map_tree pairs it with the controls in shown_ and binds
 * its events. From model to native, changed, redraw and focus gather requests under mutex_ from
 * any thread, and one posted flush carries them out on the UI thread through sync and apply. From
 * native to model, the handlers of bind_events pass user actions to the toolkit functions. A skin
 * must be loaded before a window can attach. shown_, backgrounds_ and resources_ are used without
 * the lock, so they belong to the UI thread.
 */
#include "platform/skin/wx/wx_presenter.h"

#include "platform/log/log.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/wx/wx_backend.h"

#include <wx/animate.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/cursor.h>
#include <wx/radiobut.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace platform::skin {
namespace {

void log_error(const std::string& text) {
  platform::log_line(platform::log_level::error) << "wx_presenter::" << text;
}

// The lowest byte of a COLORREF is red: 0x00112233 gives red 0x33, green 0x22, blue 0x11.
wxColour to_colour(ui::COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The item of a list that a control belongs to: the ancestor (or itself)
// whose parent is the control's owner list.
control item_of(control c) {
  // The climb gives a null control when no ancestor has the list as its parent, so callers test
  // the result.
  const control list = c.owner_list();
  while (c && c.parent() != list) c = c.parent();
  return c;
}

// The scroll action of a scroll bar event, numbered as the toolkit reports it.
int action_of(const wxEventType type) {
  if (type == wxEVT_SCROLL_LINEUP) return line_up;
  if (type == wxEVT_SCROLL_LINEDOWN) return line_down;
  if (type == wxEVT_SCROLL_PAGEUP) return page_up;
  if (type == wxEVT_SCROLL_PAGEDOWN) return page_down;
  if (type == wxEVT_SCROLL_THUMBRELEASE) return thumb_release;
  if (type == wxEVT_SCROLL_THUMBTRACK) return thumb_track;
  if (type == wxEVT_SCROLL_TOP) return to_top;
  if (type == wxEVT_SCROLL_BOTTOM) return to_end;
  // bind_events binds just the eight types above, so this value stands for no event it passes on.
  return 8;
}

// A resource's picture: its pixels, else its file; false when it has none.
bool load_picture(const image_source& source, wxImage& out) {
  if (const auto& px = source.pixels) {
    // The image is created without clearing, as the loops below write every pixel; InitAlpha must
    // come before SetAlpha, which needs an alpha channel.
    out = wxImage(px->width, px->height, false);
    out.InitAlpha();
    const std::uint8_t* from = px->bgra.data();
    for (int y = 0; y < px->height; ++y) {
      for (int x = 0; x < px->width; ++x, from += 4) {
        // The source bytes run blue, green, red, alpha, so they are swapped here: 10, 20, 30, 255
        // becomes red 30, green 20, blue 10, opaque.
        out.SetRGB(x, y, from[2], from[1], from[0]);
        out.SetAlpha(x, y, from[3]);
      }
    }
    return true;
  }
  return !source.file.empty() && out.LoadFile(wxString(source.file));
}

void collect(wxWindow* w, std::set<wxWindow*>& out) {
  out.insert(w);
  for (wxWindow* child : w->GetChildren()) collect(child, out);
}

}  // namespace

// sink_ is the handler flush is posted to. A wxEvtHandler drops its pending events when destroyed,
// so a posted flush, which captures this, does not outlive the presenter.
wx_presenter::wx_presenter() : sink_(std::make_unique<wxEvtHandler>()) {}

wx_presenter::~wx_presenter() = default;

// Null when the control has no native, as for a window that was never attached here or a control
// already forgotten.
wxWindow* wx_presenter::native(control c) const {
  auto it = shown_.find(c.word());
  return it == shown_.end() ? nullptr : it->second.native;
}

// Each skin gets its own wxXmlResource, so equal object names in two skins do not clash. It is
// stored only after every file was read, so a failed load leaves what the skin had before.
bool wx_presenter::load(skin_handle skin, const std::vector<boost::filesystem::path>& xrc_files) {
  // Flags 0 leave out wxXRC_USE_LOCALE, which is on by default, so texts from the XRC files are
  // not translated.
  auto resource = std::make_unique<wxXmlResource>(0);
  resource->InitAllHandlers();
  for (const auto& file : xrc_files) {
    if (!resource->Load(wxString::FromUTF8(file.string()))) {
      log_error("load()--->wxXmlResource cannot read " + file.string());
      return false;
    }
  }
  resources_[skin] = std::move(resource);
  return true;
}

// Natives already built stay, but attach and build_clone fail for this skin from now on, as they
// look its resource up here.
void wx_presenter::release(skin_handle skin) { resources_.erase(skin); }

bool wx_presenter::attach(skin_handle skin, HWND window, control root) {
  wxWindow* top = ui::wx_backend::native(window);
  auto resource = resources_.find(skin);
  const outline o = outline_of(root);
  if (!top || resource == resources_.end() || o.origin.empty()) return false;
  // The outline's origin and kind are the name and class of the XRC object, and both must match
  // for LoadObject to find it.
  wxObject* made = resource->second->LoadObject(top, wxString(o.origin), wxString(o.kind));
  auto* panel = dynamic_cast<wxWindow*>(made);
  if (!panel) {
    log_error("attach()--->wxXmlResource cannot build " + platform::wide_to_ansi(o.origin));
    // The object may exist without being a window, and then nothing else owns it; deleting null
    // does nothing.
    delete made;
    return false;
  }
  // The whole tree is mapped before the first apply, so each control's native can be found by
  // then.
  map_tree(o, panel, window);
  for (auto& entry : shown_) {
    if (entry.second.window == window) apply(control::from_word(entry.first), entry.second);
  }
  // The window takes the size the panel has after apply set its bounds from the model.
  top->SetClientSize(panel->GetSize());
  return true;
}

void wx_presenter::detach(HWND window) {
  for (auto it = shown_.begin(); it != shown_.end(); ++it) {
    // The root is the one whose native's parent is the window itself.
    if (it->second.window == window && it->second.native->GetParent() == ui::wx_backend::native(window)) {
      wxWindow* root = it->second.native;
      // forget runs while the native tree still exists, since it walks the children. It also
      // erases the entry it points to, so the loop must end here.
      forget(root);
      root->Destroy();
      break;
    }
  }
  // Entries left over are those not found under the root's native, or the whole window's when no
  // root was found; they go too, so that no entry keeps a pointer for a closed window.
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (it->second.window != window) {
      ++it;
      continue;
    }
    backgrounds_.erase(it->second.native);
    it = shown_.erase(it);
  }
}

// Only notes the word, so many changes to one control before the next flush cost one sync. It may
// be called from any thread.
void wx_presenter::changed(control c) {
  std::lock_guard<std::mutex> lock(mutex_);
  dirty_.insert(c.word());
  schedule();
}

void wx_presenter::redraw(control c) {
  std::lock_guard<std::mutex> lock(mutex_);
  redraws_.insert(c.word());
  schedule();
}

void wx_presenter::focus(HWND window, control c) {
  std::lock_guard<std::mutex> lock(mutex_);
  focus_.emplace_back(window, c);
  schedule();
}

// The caller holds mutex_, which is not recursive, so this must not lock it again. scheduled_
// keeps at most one flush waiting: ten changes in a row post one call.
void wx_presenter::schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  sink_->CallAfter([this] { flush(); });
}

void wx_presenter::flush() {
  std::set<std::uintptr_t> dirty, redraws;
  std::vector<std::pair<HWND, control>> focus;
  {
    // The requests are swapped out so that the work below runs without the lock: natives and
    // handlers may call changed again, which would deadlock otherwise. scheduled_ is cleared here,
    // so such a change posts a new flush.
    std::lock_guard<std::mutex> lock(mutex_);
    dirty.swap(dirty_);
    redraws.swap(redraws_);
    focus.swap(focus_);
    scheduled_ = false;
  }
  // Handles grow with creation, so a parent is synced before its children.
  for (std::uintptr_t id : dirty) sync(control::from_word(id));
  // Redraws and focus come after the syncs, so they reach clones built in this pass; a control
  // removed in it has no native and is passed over.
  for (std::uintptr_t id : redraws) {
    if (wxWindow* w = native(control::from_word(id))) w->Refresh();
  }
  // Requests keep their order, so the last one asked for ends with the focus.
  for (const auto& f : focus) {
    if (wxWindow* w = native(f.second)) w->SetFocus();
  }
}

// Three cases: a dead control loses its native, a live one without a native is built as a clone,
// and a live one with a native is brought up to date.
void wx_presenter::sync(control c) {
  auto it = shown_.find(c.word());
  if (!c.alive()) {
    if (it != shown_.end()) {
      wxWindow* gone = it->second.native;
      // Forgetting takes the entries of the natives inside as well, so a dead child whose word
      // comes later in the same flush finds nothing and is not destroyed twice.
      forget(gone);
      gone->Destroy();
    }
    return;
  }
  if (it == shown_.end()) {
    // The build maps the controls inside the clone too, but the apply below covers c alone; the
    // others are applied when their own words come up.
    if (!build_clone(c)) return;
    it = shown_.find(c.word());
    if (it == shown_.end()) return;
  }
  apply(c, it->second);
}

// Loads the template's XRC object again under the parent's native, then maps it to the copy's
// controls. The parent must be shown already, which the ascending order in flush provides for new
// parents.
bool wx_presenter::build_clone(control c) {
  auto parent = shown_.find(c.parent().word());
  if (parent == shown_.end()) return false;  // not shown: a window without natives
  const outline o = outline_of(c);
  auto resource = resources_.find(skin_of(c));
  if (o.origin.empty() || resource == resources_.end()) return false;
  wxObject* made = resource->second->LoadObject(parent->second.native, wxString(o.origin), wxString(o.kind));
  auto* w = dynamic_cast<wxWindow*>(made);
  if (!w) {
    log_error("build_clone()--->wxXmlResource cannot build " + platform::wide_to_ansi(o.origin));
    delete made;
    return false;
  }
  map_tree(o, w, parent->second.window);
  return true;
}

// Controls and natives are paired by position, not by name, so the outline must list children in
// the order XRC creates them. If the counts differ, the common first part is paired: with 3
// natives and 2 controls the third native stays unmapped.
void wx_presenter::map_tree(const outline& o, wxWindow* w, HWND window) {
  shown_[o.c.word()] = shown{w, window, L"", L"", std::nullopt};
  bind_events(w, o.c, o.kind);
  const wxWindowList& kids = w->GetChildren();
  if (kids.size() != o.children.size()) {
    log_error("map_tree()--->" + platform::wide_to_ansi(o.name) + " has " + std::to_string(kids.size()) +
              " native children for " + std::to_string(o.children.size()) + " controls");
  }
  std::size_t i = 0;
  for (wxWindow* kid : kids) {
    if (i == o.children.size()) break;
    map_tree(o.children[i++], kid, window);
  }
}

// Drops the records of w and everything below it without destroying any window, so it must run
// before Destroy, while the pointers can still be followed.
void wx_presenter::forget(wxWindow* w) {
  std::set<wxWindow*> gone;
  collect(w, gone);
  for (wxWindow* native : gone) backgrounds_.erase(native);
  for (auto it = shown_.begin(); it != shown_.end();) {
    it = gone.count(it->second.native) ? shown_.erase(it) : std::next(it);
  }
}

// Brings one native up to its control's properties. Nearly every step compares first and sets on a
// difference, which avoids flicker and keeps the caret and selection of a field the user is
// working in.
void wx_presenter::apply(control c, shown& s) {
  const properties p = c.props();
  wxWindow* w = s.native;
  const skin_handle skin = skin_of(c);

  // A placeholder keeps the name XRC gave it, by which its hosted window is placed.
  if (p.kind != L"unknown" && w->GetName() != wxString(p.name)) w->SetName(wxString(p.name));
  const wxString text(p.text);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so a text set by the program is not
    // reported back as text_changed.
    if (edit->GetValue() != text) edit->ChangeValue(text);
  } else if (auto* labelled = dynamic_cast<wxControl*>(w);
             labelled && (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxAnyButton*>(w) ||
                          dynamic_cast<wxCheckBox*>(w))) {
    // Literally: XRC's "_" mnemonic marks are no concern of runtime texts.
    if (labelled->GetLabelText() != text) labelled->SetLabelText(text);
  }
  if (w->GetToolTipText() != wxString(p.tip)) {
    if (p.tip.empty()) {
      w->UnsetToolTip();
    } else {
      w->SetToolTip(wxString(p.tip));
    }
  }
  if (w->IsEnabled() != p.enabled) w->Enable(p.enabled);
  if (auto* box = dynamic_cast<wxCheckBox*>(w); box && box->GetValue() != (p.check != 0)) box->SetValue(p.check != 0);
  if (auto* toggle = dynamic_cast<wxToggleButton*>(w); toggle && toggle->GetValue() != (p.check != 0)) {
    toggle->SetValue(p.check != 0);
  }
  // Only checking is passed on: a native radio button is cleared by checking another of its group.
  if (auto* radio = dynamic_cast<wxRadioButton*>(w); radio && p.check && !radio->GetValue()) radio->SetValue(true);
  if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    // The items are refilled only when the count or a text differs, as Clear also drops the
    // selection; the selection is therefore compared afterwards.
    bool same = choice->GetCount() == p.items.size();
    for (unsigned i = 0; same && i < p.items.size(); ++i) same = choice->GetString(i) == wxString(p.items[i].text);
    if (!same) {
      choice->Clear();
      for (const choice_item& item : p.items) choice->Append(wxString(item.text));
    }
    // An index past the end selects nothing: with 3 items, 3 becomes -1.
    const int chosen = p.chosen < static_cast<int>(p.items.size()) ? p.chosen : -1;
    if (choice->GetSelection() != chosen) choice->SetSelection(chosen);
  }
  const wxRect bounds(p.bounds.left, p.bounds.top, p.bounds.width(), p.bounds.height());
  if (w->GetRect() != bounds) w->SetSize(bounds);

  if (auto* bar = dynamic_cast<wxScrollBar*>(w)) {
    if (bar->GetThumbPosition() != p.scroll_pos || bar->GetRange() != p.scroll_range + 1) {
      // A wx scroll bar's last position is its range less its thumb size. With thumb 1 and a
      // scroll_range of 100 the native range is 101, so the thumb runs from 0 to 100.
      bar->SetScrollbar(p.scroll_pos, 1, p.scroll_range + 1, scroll_page(c));
    }
  } else if (auto* slider = dynamic_cast<wxSlider*>(w)) {
    // The range goes first, as a value beyond the old range would be cut off.
    if (slider->GetMax() != p.scroll_range) slider->SetRange(0, p.scroll_range);
    if (slider->GetValue() != p.scroll_pos) slider->SetValue(p.scroll_pos);
  } else if (auto* gauge = dynamic_cast<wxGauge*>(w)) {
    if (gauge->GetRange() != p.scroll_range) gauge->SetRange(p.scroll_range);
    if (gauge->GetValue() != p.scroll_pos) gauge->SetValue(p.scroll_pos);
  }

  // Style and state together make the key, so a change of state alone, say from 0 to 8, looks the
  // style up again.
  const std::wstring look = p.style + L"#" + std::to_wstring(p.state);
  if (p.style.empty() && !s.look.empty()) {
    // The style was taken away: the control looks as it did before it.
    s.look.clear();
    if (s.plain) {
      w->SetForegroundColour(s.plain->foreground);
      w->SetBackgroundColour(s.plain->background);
      w->SetFont(s.plain->font);
    }
    w->Refresh();
  }
  if (!p.style.empty() && look != s.look) {
    // Taken once, before the first style touches the control; taken later it would record a styled
    // look as the plain one.
    if (!s.plain) s.plain = plain_look{w->GetForegroundColour(), w->GetBackgroundColour(), w->GetFont()};
    s.look = look;
    const style_look l = find_look(skin, p.style, p.state);
    if (l.has_foreground) w->SetForegroundColour(to_colour(l.foreground));
    if (l.has_background) w->SetBackgroundColour(to_colour(l.background));
    if (!l.font_face.empty() || l.font_size > 0 || l.bold) {
      // Starts from the present font, so a style that names just a size keeps the face. The weight
      // is set either way, so a state that is not bold undoes the bold of another.
      wxFont font = w->GetFont();
      if (!l.font_face.empty()) font.SetFaceName(wxString(l.font_face));
      if (l.font_size > 0) font.SetPointSize(l.font_size);
      font.SetWeight(l.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
      w->SetFont(font);
    }
    if (!l.bitmap.empty()) {
      const wxBitmap picture(wxString(l.bitmap), wxBITMAP_TYPE_ANY);
      if (auto* still = dynamic_cast<wxStaticBitmap*>(w)) still->SetBitmap(picture);
      if (auto* button = dynamic_cast<wxAnyButton*>(w)) button->SetBitmap(picture);
    }
    if (!l.cursor.empty()) w->SetCursor(wxCursor(l.cursor == L"hand" ? wxCURSOR_HAND : wxCURSOR_ARROW));
    w->Refresh();
  }

  if (!p.image.empty()) show_image(c, p, s);

  if (auto* movie = dynamic_cast<wxAnimationCtrl*>(w)) {
    if (p.animating && !movie->IsPlaying()) movie->Play();
  }

  if (p.hosted && p.kind == L"unknown") {
    wxWindow* guest = ui::wx_backend::native(p.hosted);
    auto resource = resources_.find(skin);
    // A guest already inside the placeholder is left alone, as apply runs again on every change.
    if (guest && guest->GetParent() != w && resource != resources_.end()) {
      wxString name = w->GetName();
      // XRC names the placeholder of an unknown object with this suffix, and AttachUnknownControl
      // adds it again itself: "map_container" is passed as "map".
      name.EndsWith("_container", &name);
      if (!resource->second->AttachUnknownControl(name, guest, w->GetParent())) {
        log_error("apply()--->the window cannot be placed into " + platform::wide_to_ansi(p.name));
      }
    }
  }

  // A native slider draws itself whatever its state; its state 1 is the
  // skin's hidden look, so it is not shown then.
  const bool shown = p.visible && !(dynamic_cast<wxSlider*>(w) && p.state == 1);
  if (w->IsShown() != shown) w->Show(shown);
}

void wx_presenter::show_image(control c, const properties& p, shown& s) {
  wxWindow* w = s.native;
  // Without a size of its own the picture fills the control.
  wxSize size(p.image_width, p.image_height);
  if (size.x <= 0 || size.y <= 0) size = w->GetClientSize();
  const image_source source = find_image(skin_of(c), p.image);
  // The key holds the name, size and source version, such as "logo@64x32#3". While it stays the
  // same the picture is neither read nor scaled again.
  const std::wstring key = p.image + L"@" + std::to_wstring(size.x) + L"x" + std::to_wstring(size.y) + L"#" +
                           std::to_wstring(source.version);
  if (key == s.image) return;
  // Stored before loading, so a picture that cannot be read is logged once and not tried again
  // until its name, size or version changes.
  s.image = key;
  wxImage picture;
  if (!load_picture(source, picture)) {
    log_error("show_image()--->no picture for the image " + platform::wide_to_ansi(p.image));
    return;
  }
  // A control with no client area yet gives size 0, which Rescale does not accept; the picture
  // then keeps its own size.
  if (size.x > 0 && size.y > 0) picture.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
  const wxBitmap bitmap(picture);
  if (auto* still = dynamic_cast<wxStaticBitmap*>(w)) {
    still->SetBitmap(bitmap);
  } else if (auto* button = dynamic_cast<wxAnyButton*>(w)) {
    button->SetBitmap(bitmap);
  } else {
    // Any other control draws it as its background, under its children.
    auto& background = backgrounds_[w];
    if (!background) {
      background = std::make_shared<wxBitmap>();
      w->Bind(wxEVT_PAINT, [w, drawn = background](wxPaintEvent&) {
        wxPaintDC dc(w);
        if (drawn->IsOk()) dc.DrawBitmap(*drawn, 0, 0, true);
      });
    }
    *background = bitmap;
  }
  w->Refresh();
}

// Handlers capture the control, while the page, tree and owner list checks that choose them are
// made now, so a later change to those does not rebind anything.
void wx_presenter::bind_events(wxWindow* w, control c, const std::wstring& kind) {
  const properties p = c.props();
  // wxToggleButton derives from wxAnyButton too, so it is excluded here and handled with the check
  // boxes.
  if (dynamic_cast<wxAnyButton*>(w) && !dynamic_cast<wxToggleButton*>(w)) {
    w->Bind(wxEVT_BUTTON, [c](wxCommandEvent&) { raise_event(c, clicked); });
  }
  if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxToggleButton*>(w)) {
    const bool tab = !p.page.empty(), node = p.tree_node;
    auto toggled = [c, tab, node](wxCommandEvent& e) {
      if (tab) {
        select_tab(c);  // a selected tab stays selected
        return;
      }
      // The native has already flipped, so its value is copied to the model; click() would flip
      // the check itself. The model is set before the event, so the window's handler reads the new
      // check.
      c.set_check(e.IsChecked() ? 1 : 0);
      if (node) {
        raise_event(c, tree_toggled, e.IsChecked() ? 1 : 0);
      } else {
        raise_event(c, check_toggled);
      }
    };
    w->Bind(wxEVT_CHECKBOX, toggled);
    w->Bind(wxEVT_TOGGLEBUTTON, toggled);
  }
  if (dynamic_cast<wxRadioButton*>(w)) {
    // click() checks this button in the model and clears the others of its parent, which the
    // native group does on its own side.
    w->Bind(wxEVT_RADIOBUTTON, [c](wxCommandEvent&) { click(c); });
  }
  if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    w->Bind(wxEVT_CHOICE, [c, choice](wxCommandEvent&) {
      const int index = choice->GetSelection();
      c.select_item(index);
      raise_event(c, choice_made, index);
    });
  }
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
    w->Bind(wxEVT_LEFT_DOWN, [c](wxMouseEvent& e) {
      // Skipping lets the native field still place its caret and take the focus.
      e.Skip();
      raise_event(c, text_click);
    });
    w->Bind(wxEVT_TEXT, [c, edit](wxCommandEvent&) {
      // The model takes the text first, so the window's handler reads what was typed.
      c.set_text(edit->GetValue().ToStdWstring());
      raise_event(c, text_changed);
    });
  }
  if (auto* bar = dynamic_cast<wxScrollBar*>(w)) {
    const wxEventTypeTag<wxScrollEvent> types[] = {
        wxEVT_SCROLL_LINEUP,       wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_TOP,    wxEVT_SCROLL_BOTTOM};
    for (const auto& type : types) {
      w->Bind(type, [c, bar](wxScrollEvent& e) {
        const int action = action_of(e.GetEventType());
        // GTK moves the thumb by the wheel as a track without a release.
        const bool gesture_end = action != thumb_track || !wxGetMouseState().LeftIsDown();
        user_scroll(c, action, bar->GetThumbPosition(), gesture_end);
      });
    }
  }
  if (auto* slider = dynamic_cast<wxSlider*>(w)) {
    w->Bind(wxEVT_SLIDER, [c, slider](wxCommandEvent&) { slide(c, slider->GetValue()); });
  }
  w->Bind(wxEVT_SET_FOCUS, [c](wxFocusEvent& e) {
    e.Skip();
    note_focus(c);
  });
  const bool list = kind == L"wxScrolledWindow";
  if (list) {
    // A list's new size (from the model, as there are no sizers).
    w->Bind(wxEVT_SIZE, [c, size = p.bounds](wxSizeEvent& e) mutable {
      e.Skip();
      const wxSize now = e.GetSize();
      if (now.GetWidth() == size.width() && now.GetHeight() == size.height()) return;
      size = rect{0, 0, now.GetWidth(), now.GetHeight()};
      raise_event(c, layout_resized, now.GetWidth(), now.GetHeight());
    });
  }
  w->Bind(wxEVT_ENTER_WINDOW, [c, list](wxMouseEvent& e) {
    e.Skip();
    raise_event(c, list ? list_pointer_enter : pointer_enter);
  });
  w->Bind(wxEVT_LEAVE_WINDOW, [c](wxMouseEvent& e) {
    e.Skip();
    raise_event(c, pointer_leave);
  });
  w->Bind(wxEVT_MOTION, [c](wxMouseEvent& e) {
    e.Skip();
    raise_event(c, pointer_move);
  });
  if (list || c.owner_list()) {
    w->Bind(wxEVT_MOUSEWHEEL, [c](wxMouseEvent& e) {
      if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || e.GetWheelRotation() == 0) {
        e.Skip();
        return;
      }
      // One step of the wheel's lines a turn, however finely the device reports it.
      const int lines = std::max(1, e.GetLinesPerAction());
      // A negative rotation is a turn towards the user, so down. With 3 lines an action it gives
      // 3, which moves the bar by 60 pixels at wheel_line 20. The event is not skipped, so the
      // native does not scroll as well.
      wheel(c, e.GetWheelRotation() < 0 ? lines : -lines);
    });
  }
  // Inside a cloned item a press on the background, a label or a picture
  // chooses the item; buttons, boxes, choices and text fields keep theirs.
  const bool own_clicks = dynamic_cast<wxAnyButton*>(w) || dynamic_cast<wxCheckBox*>(w) ||
                          dynamic_cast<wxRadioButton*>(w) || dynamic_cast<wxChoice*>(w) ||
                          dynamic_cast<wxTextCtrl*>(w) || p.tree_node;
  // Mouse events do not travel up to the parent in wx, so each such control inside the item gets
  // its own handlers.
  if (c.owner_list() && !own_clicks) {
    auto report_item = [c](int event) {
      return [c, event](wxMouseEvent& e) {
        e.Skip();
        const control item = item_of(c);
        // The event is raised on the list, not on c, with the item's word as arg2. The item is
        // looked up at the time of the press.
        if (item) raise_event(c.owner_list(), event, 0, static_cast<std::intptr_t>(item.word()));
      };
    };
    w->Bind(wxEVT_LEFT_DOWN, report_item(item_chosen));
    // A double click arrives as a press first, so the list gets item_chosen and then
    // item_activated.
    w->Bind(wxEVT_LEFT_DCLICK, report_item(item_activated));
  }
}

// Creates the presenter and registers it with the toolkit; the caller shares ownership of it.
std::shared_ptr<wx_presenter> use_wx_presenter() {
  auto p = std::make_shared<wx_presenter>();
  set_presenter(p);
  return p;
}

}  // namespace platform::skin
