/*
 * Carries out desktop requests through wxWidgets and returns false or an empty result when one
 * fails. Calls that need a parent go through owner_window, which maps the handle to a wx window or
 * falls back on the top window. Pop-up and tray menus share fill, which builds a native menu from
 * the model: a pop-up blocks until the user has chosen, while the tray asks its callback for a new
 * model at each opening. Tray balloons end in notify, which holds on to the latest notices.
 */
#include "platform/desktop/wx/wx_desktop.h"

#include "platform/desktop/file_filter.h"
#include "platform/ui/application.h"
#include "platform/ui/wx/wx_backend.h"

#include <cwctype>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notifmsg.h>
// After wx/notifmsg.h, which declares its base.
#include <wx/generic/notifmsg.h>
#include <wx/taskbar.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace platform::desktop {

namespace {

// The ninth notice makes notify drop the oldest, so the queue stays bounded however long the
// program runs.
constexpr std::size_t kept_notices = 8;

// Null when the handle maps to no window and there is no application or top window either. The
// choosers can open without a parent; popup_menu cannot and gives up.
wxWindow* owner_window(HWND owner) {
  if (wxWindow* w = ui::wx_backend::native(owner)) return w;
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// FromUTF8 yields an empty string for bytes that are not valid UTF-8, so a chooser given such a
// folder starts without one.
wxString from_path(const boost::filesystem::path& p) { return wxString::FromUTF8(p.string()); }

boost::filesystem::path to_path(const wxString& s) {
  return boost::filesystem::path(std::string(s.ToUTF8()));
}

// A picture is optional: a missing or unreadable file leaves the item with its text alone.
void set_picture(wxMenuItem* item, const std::string& picture) {
  if (picture.empty()) return;
  const wxString file = wxString::FromUTF8(picture);
  if (!wxFileExists(file)) {
    warn("menu picture missing: " + picture);
    return;
  }
  // PNG files load only once a handler is registered. wxImage takes ownership of it, and the
  // lookup keeps later calls from adding another.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxBitmap bitmap(file, wxBITMAP_TYPE_PNG);
  if (bitmap.IsOk()) item->SetBitmap(bitmap);
}

// Fills a native menu from the model (pictures before appending, as GTK
// wants them).
void fill(wxMenu& native, const std::vector<menu_item>& items) {
  for (const menu_item& item : items) {
    switch (item.type) {
      case menu_item::kind::separator:
        native.AppendSeparator();
        break;
      case menu_item::kind::submenu: {
        auto* sub = new wxMenu;
        // The submenu is filled by recursion before it is attached, so any depth of nesting works.
        // The entry owns the submenu and the parent menu owns the entry, hence no deletes here.
        fill(*sub, item.items);
        auto* entry = new wxMenuItem(&native, wxID_ANY, wxString(item.text), wxEmptyString,
                                     wxITEM_NORMAL, sub);
        set_picture(entry, item.picture);
        native.Append(entry);
        entry->Enable(item.enabled);
        break;
      }
      case menu_item::kind::command: {
        // wxWidgets uses negative ids for itself (wxID_ANY is -1, wxID_NONE is -3), and popup_menu
        // reads wxID_NONE as "nothing chosen", so a command must have a positive id to be told
        // apart.
        if (item.id <= 0) {
          warn("menu item without an id above 0 left out");
          break;
        }
        // Only an item of the check kind may be ticked, so the kind is settled here, before Check
        // is called below.
        auto* entry = new wxMenuItem(&native, item.id, wxString(item.text), wxEmptyString,
                                     item.checked ? wxITEM_CHECK : wxITEM_NORMAL);
        set_picture(entry, item.picture);
        native.Append(entry);
        if (item.checked) entry->Check(true);
        entry->Enable(item.enabled);
        break;
      }
    }
  }
}

}  // namespace

// The status icon; builds its menu at each right click and hands clicks and
// the chosen command to the settings' callbacks.
class wx_tray_icon : public wxTaskBarIcon {
 public:
  // The handlers read settings_ when the event arrives, so settings replaced by apply take effect
  // without binding again. Each callback may be empty and is tested first, since calling an empty
  // std::function throws.
  explicit wx_tray_icon(tray_settings settings) : settings_(std::move(settings)) {
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
      if (settings_.on_click) settings_.on_click();
    });
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) {
      if (settings_.on_double_click) settings_.on_double_click();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
      if (settings_.on_command) settings_.on_command(e.GetId());
    });
  }

  bool apply(tray_settings settings) {
    // The new settings replace the old ones before the picture is checked, so a false return does
    // not mean the old settings are back; show_tray then removes the icon altogether.
    settings_ = std::move(settings);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxBitmap picture;
    if (wxFileExists(wxString::FromUTF8(settings_.icon)))
      picture.LoadFile(wxString::FromUTF8(settings_.icon), wxBITMAP_TYPE_PNG);
    if (!picture.IsOk()) {
      warn("tray icon picture unreadable: " + settings_.icon);
      return false;
    }
    return SetIcon(wxBitmapBundle(picture), wxString(settings_.tip));
  }

 protected:
  // wxTaskBarIcon deletes the returned menu after use, so it must come from new. A null return
  // shows no menu, which covers both a missing callback and an empty model.
  wxMenu* CreatePopupMenu() override {
    if (!settings_.menu) return nullptr;
    const menu_model model = settings_.menu();
    if (model.empty()) return nullptr;
    auto* menu = new wxMenu;
    fill(*menu, model.items());
    return menu;
  }

 private:
  tray_settings settings_;
};

// Defined here, where wx_tray_icon is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
wx_desktop::wx_desktop() = default;

wx_desktop::~wx_desktop() { remove_tray(); }

std::optional<int> wx_desktop::popup_menu(HWND owner, const menu_model& menu,
                                          std::optional<screen_point> at) {
  wxWindow* w = owner_window(owner);
  if (!w) {
    warn("pop-up menu without a window to show it over");
    return std::nullopt;
  }
  wxMenu native;
  fill(native, menu.items());
  // The model's point is in screen coordinates, while wx expects them relative to the window.
  // Without a point the menu opens at the mouse pointer.
  const wxPoint where = at ? w->ScreenToClient(wxPoint(at->x, at->y)) : wxDefaultPosition;
  // Returns only after the menu has closed, so the menu can live on the stack.
  const int chosen = w->GetPopupMenuSelectionFromUser(native, where);
  if (chosen == wxID_NONE) return std::nullopt;
  return chosen;
}

namespace {

// GTK's chooser matches a pattern by case ("*.mp4" hides "Holiday.MP4");
// the filters are written for choosers that match any case, so each letter
// becomes a class of both cases ("*.[mM][pP]4").
std::wstring any_case(const std::wstring& patterns) {
  std::wstring out;
  for (const wchar_t c : patterns) {
    const auto lower = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    const auto upper = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    // Digits, dots, stars and separators have no second case and are copied as they are. Which
    // letters beyond ASCII have one depends on the C locale.
    if (lower == upper) {
      out += c;
    } else {
      out += L'[';
      out += lower;
      out += upper;
      out += L']';
    }
  }
  return out;
}

}  // namespace

chosen_files wx_desktop::choose_files(HWND owner, const file_request& request) {
  const auto filter = parse_filter(request.filter);
  if (!filter) {
    warn("file chooser: malformed filter, not shown");
    return {};
  }
  wxString wildcard;
  // wx takes description and pattern in turn, all parted by bars: entries "Video" with "*.mp4" and
  // "All" with "*" become "Video|*.[mM][pP]4|All|*".
  for (const filter_entry& entry : *filter) {
    if (!wildcard.empty()) wildcard += "|";
    wildcard += wxString(entry.text) + "|" + wxString(any_case(entry.patterns));
  }
  // A filter that parses to no entries shows every file.
  if (wildcard.empty()) wildcard = "*";
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  if (request.multiple) style |= wxFD_MULTIPLE;
  wxFileDialog chooser(owner_window(owner), wxString(request.title),
                       from_path(request.start_folder), wxEmptyString, wildcard, style);
  chosen_files result;
  {
    // The block limits the modal scope to the time the chooser is open; the results are read after
    // it has ended.
    const ui::modal_scope modal;
    if (chooser.ShowModal() != wxID_OK) return result;
  }
  wxArrayString paths;
  // GetPaths is meant for choosers opened with wxFD_MULTIPLE and GetPath for the others, so this
  // test must match the style set above.
  if (request.multiple) {
    chooser.GetPaths(paths);
  } else {
    paths.Add(chooser.GetPath());
  }
  for (const wxString& p : paths) result.paths.push_back(to_path(p));
  result.cancelled = result.paths.empty();
  return result;
}

std::optional<boost::filesystem::path> wx_desktop::choose_folder(HWND owner,
                                                                 const folder_request& request) {
  wxDirDialog chooser(owner_window(owner), wxString(request.title),
                      from_path(request.start_folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  {
    const ui::modal_scope modal;
    if (chooser.ShowModal() != wxID_OK) return std::nullopt;
  }
  if (chooser.GetPath().empty()) return std::nullopt;
  return to_path(chooser.GetPath());
}

// Times are rounded up so that a short one does not become zero: 1 ms gives 1 s, and 2500 gives
// 3499 / 1000 = 3 s. Zero or less leaves the time to wx.
bool wx_desktop::notify(const std::wstring& title, const std::wstring& text, int timeout_ms) {
  // wx counts whole seconds (the service is given them as milliseconds).
  const int timeout = timeout_ms > 0 ? (timeout_ms + 999) / 1000 : wxNotificationMessageBase::Timeout_Auto;
  std::unique_ptr<wxNotificationMessageBase> notice =
      std::make_unique<wxNotificationMessage>(wxString(title), wxString(text));
  bool shown = notice->Show(timeout);
  if (!shown) {
    // No notification service (a bare X server): a small window of our own.
    notice = std::make_unique<wxGenericNotificationMessage>(wxString(title), wxString(text));
    shown = notice->Show(timeout);
  }
  if (!shown) {
    warn("notification not shown");
    return false;
  }
  // Only a notice that was shown is kept; one that failed is destroyed on return.
  notices_.push_back(std::move(notice));
  if (notices_.size() > kept_notices) notices_.pop_front();
  return true;
}

bool wx_desktop::tray_available() { return wxTaskBarIcon::IsAvailable(); }

bool wx_desktop::show_tray(tray_settings settings) {
  if (!tray_available()) {
    warn("tray not available");
    return false;
  }
  // The icon starts with empty settings and apply brings the real ones, so a first call and an
  // update take the same path.
  if (!tray_) tray_ = std::make_unique<wx_tray_icon>(tray_settings{});
  if (tray_->apply(std::move(settings))) return true;
  // A failed update also takes down an icon that was already showing.
  remove_tray();
  return false;
}

bool wx_desktop::tray_balloon(const std::wstring& title, const std::wstring& text, int timeout_ms) {
  // A balloon belongs to the tray, so without an icon nothing is shown, even though notify could
  // work.
  if (!tray_) return false;
  return notify(title, text, timeout_ms);
}

// Does nothing without an icon, so the destructor can call it whether or not a tray was ever
// shown.
void wx_desktop::remove_tray() {
  if (!tray_) return;
  tray_->RemoveIcon();
  tray_.reset();
}

bool wx_desktop::open_address(const std::string& address) {
  // The address is checked before it reaches the launcher, so a refused one starts nothing.
  if (!openable_address(address)) {
    warn("address refused: " + address);
    return false;
  }
  if (!wxLaunchDefaultBrowser(wxString::FromUTF8(address))) {
    warn("no browser started for " + address);
    return false;
  }
  return true;
}

}  // namespace platform::desktop
