// The skin toolkit: skins loaded from skin folders, windows drawn from a
// skin window, named controls, cloning, pattern matching of names and the
// toolkit events reported to the window.
//
// A skin folder holds config.xml, naming its XRC files (wxWidgets' resource
// format), its style table and its image resources. Each top-level object of
// the XRC files is a skin window or an item template; a window attached to a
// skin window gets its own tree of controls copied from it. Item templates
// appear in lists through object_ref; Plugin_Clone copies one.
//
// A user action on a control reaches the window it belongs to as the message
// UM_DULIB_EVENT, sent on the UI thread: wparam is the control's handle word,
// lparam points to an event_record (valid during the call).
//
// Without a presenter (see presenter.h) the toolkit is headless: the model
// only, with events raised by raise_event or click.
//
// Thread safety: every function may be called from any thread except
// LoadStyleW, ReleaseStyle and WindowManager_Attach (UI thread).
#pragma once

#include "platform/skin/control.h"
#include "platform/skin/pixels.h"
#include "platform/ui/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::skin {

using skin_handle = std::uintptr_t;  // 0: no skin

constexpr ui::UINT UM_DULIB_EVENT = ui::WM_USER + 392;

// Event codes of the toolkit events.
enum event_code : int {
  pointer_enter = 3,
  pointer_leave = 4,
  text_click = 5,
  pointer_move = 9,
  clicked = 13,
  check_toggled = 15,
  choice_made = 16,      // arg1: the chosen item's index
  tree_toggled = 17,     // arg1: non-zero when expanded
  item_chosen = 22,      // arg2: the item control's word
  item_activated = 23,   // arg2: the item control's word
  list_pointer_enter = 24,
  radio_chosen = 27,
  scrolled = 28,         // arg1: the scroll action (3 a page down, 7 to the end)
  tab_selected = 30,
  slider_moved = 32,     // arg1: the position
  layout_resized = 37,   // arg1, arg2: the new width and height
  text_changed = 38,
};

// What a toolkit event carries. The arguments are pointer-sized, as some
// carry a control's handle word.
struct event_record {
  int code = 0;
  std::intptr_t arg1 = 0;
  std::intptr_t arg2 = 0;
};

// Loads the skin described by a config.xml; 0 (and a log line) when the file
// or one of its XRC files is missing or malformed.
skin_handle LoadStyleW(const wchar_t* config_path);
void ReleaseStyle(skin_handle skin);

// Draws the window as the skin window of that name: 1 on success; 0 (and a
// log line) for an unknown skin, window or name. Attaching again replaces
// the window's controls; destroying the window detaches it. A skin window
// with a title bar (a child named "..._titlebar") gives the window the
// bar's first text as its title.
int WindowManager_Attach(skin_handle skin, HWND window, const wchar_t* window_name);

// The live windows attached to the skin window of that name, the most
// recently made first (handles grow), so a driver or a test can find a
// window by its skin name.
std::vector<HWND> FindSkinWindows(const wchar_t* window_name);

// The first control of that name in the window (depth first), or a null handle.
control GetPluginByName(HWND window, const wchar_t* name);

// Non-zero when name matches pattern: equal, or equal up to a "*" in the
// pattern, which matches any rest (also none). Case counts.
int MatchString(const wchar_t* pattern, const wchar_t* name);

void Plugin_Redraw(control c, int whole);
void Plugin_SetVisible(control c, int visible);
// Non-zero when the control and all its parents are visible.
int Plugin_IsVisible(control c);

// A copy of the template, added as the parent's last child. The copy is
// named name + number, each control inside it its template's name + number;
// its owner list is the parent. The template must come from a top-level
// object of the skin (an item template or a window). Null when refused.
control Plugin_Clone(control templ, control parent, const wchar_t* name, int number);
// Removes the control (and what it holds) from its parent: 1, or 0 when the
// handle is dead or names a window's root.
int Plugin_Delete(control c);

void SetFocusPlugin(HWND window, control c);
control GetFocusPlugin(HWND window);

// Image resources. Each change below redraws every control of the skin's
// windows that shows the resource (show_image, or <skinimage> in the skin
// file), in both back ends.
//
// add_image makes a named image resource from an image file; false when the
// file is missing or the skin unknown. A name given again takes the new file.
bool add_image(skin_handle skin, const std::wstring& name, const std::wstring& file);
// The resource name shows from now on what target shows (its file or its
// pixels), as a copy; false when the skin or target is unknown.
bool point_image(skin_handle skin, const std::wstring& name, const std::wstring& target);
// The resource's pixels: those given by set_image_pixels, else its file read
// (PNG only); false with a log line when unknown or unreadable.
bool image_pixels(skin_handle skin, const std::wstring& name, pixel_image& out);
// The resource shows these pixels from now on (a new name is added); false
// when the skin is unknown or the pixels are not valid().
bool set_image_pixels(skin_handle skin, const std::wstring& name, pixel_image pixels);

// Reports a toolkit event of the control to its window; the handler's result,
// 0 when the control is dead or its window gone.
ui::LRESULT raise_event(control source, int code, std::intptr_t arg1 = 0, std::intptr_t arg2 = 0);

// What the user does, as the wx presenter reports it (tests use these
// headless). Disabled or hidden controls ignore them (0); each returns the
// handler's result.
//
// click: a button gives clicked; a check box or toggle button flips its
// check and gives check_toggled; a tree node (<treenode>1</treenode>) flips
// and gives tree_toggled with the new check; a radio button is checked, the
// other radio buttons of its parent cleared, and gives radio_chosen; a tab
// is selected (select_tab); a text field gives text_click. Elsewhere inside a cloned item (its background,
// a label, a picture) the click gives item_chosen on the item's list with
// the item; a button, check box or toggle inside an item gives only its own
// event. A click on anything else gives nothing.
ui::LRESULT click(control c);
// A double click inside a cloned item (not on its buttons): item_activated.
ui::LRESULT double_click(control c);
// A choice list's item chosen: choice_made with its index.
ui::LRESULT choose(control c, int index);
// An edit box's whole text typed anew: text_changed.
ui::LRESULT edit_text(control c, const std::wstring& text);

// Scroll actions of event 28.
enum scroll_action : int {
  line_up = 0,
  line_down = 1,
  page_up = 2,
  page_down = 3,
  thumb_release = 4,
  thumb_track = 5,
  to_top = 6,
  to_end = 7,
};

// A list and the scroll bar it names as its <scrollbar> (a control of that
// name in its window) move together: whenever the user scrolls the bar, the
// list takes the bar's range and position and shifts its children by it,
// before the bar's event is reported.
//
// After a list's content changed (rows added, removed, emptied):
// fit_scrollbar lays the list out, fits its bar's range to what the content
// overflows the list by and lets the list follow the bar. Laid out for a
// new size, the list shows the item that was first in sight when the user
// last scrolled where it was (as far as the new range allows); otherwise
// the position is kept within the range. False when the list names no bar or its window has none
// (the list is then only laid out).
bool fit_scrollbar(control list);

// The user scrolled a scroll bar to pos by action; gesture_end marks the
// last event of a gesture (a release, a single step, one turn of the
// wheel). The bar takes pos and reports event 28 with the action; at a
// gesture's end that leaves the thumb at its range, having begun elsewhere,
// it also reports to_end, once (a page step reports page_down alone).
ui::LRESULT user_scroll(control bar, int action, int pos, bool gesture_end);
// Headless steps of the user: one action (a line, a page, top or end), or a
// drag of the thumb to pos (thumb_track, then thumb_release).
ui::LRESULT scroll(control bar, int action);
ui::LRESULT drag_thumb(control bar, int pos);
// The page step of a scroll bar.
int scroll_page(control bar);
// The wheel turned by lines (down when positive) over a list or a control
// inside one of its items: the list's <scrollbar> moves (the focused scroll
// bar only for a list that names none) by wheel_line pixels a line, as one
// gesture; 0 when there is no bar.
constexpr int wheel_line = 20;
ui::LRESULT wheel(control over, int lines);
// A slider moved to pos by the user: slider_moved with the position.
ui::LRESULT slide(control slider, int pos);

// A tab set is a panel of tabs: wxToggleButton objects carrying
// <page>name</page>, the control each tab shows. Selecting a tab checks it
// and gives it state 8, clears the other tabs of its parent (state 0) and
// hides their pages, shows its own page, and reports tab_selected on the
// tab (again when it was selected already). The program selects one the
// same way; 0 when the control is no tab.
ui::LRESULT select_tab(control tab);

}  // namespace platform::skin
