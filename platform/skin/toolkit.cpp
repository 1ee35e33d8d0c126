/*
 * Carries out the toolkit's calls on the control trees and turns user actions into events. Loading
 * a skin registers its prototypes, and attaching copies one of them as the live tree of a window.
 * Later calls resolve a control to its node, change its properties under the skin's lock and tell
 * the presenter. User actions such as click and user_scroll do the same, but raise their event
 * after releasing the lock, because a handler may wait for another thread that needs it. Detaching
 * kills the tree, after which its controls no longer resolve.
 */
#include "platform/skin/toolkit.h"

#include "platform/log/log.h"
#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"
#include "platform/skin/loader.h"
#include "platform/skin/model.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::skin {
namespace {

using detail::locked_node;
using detail::node;

// Null gives an empty string, so a log message can be built before the argument is checked.
std::string narrow(const wchar_t* text) { return text ? platform::wide_to_ansi(text) : ""; }

void log_error(const std::string& text) {
  platform::log_line(platform::log_level::error) << text;
}

// Taking the root out of the registry first makes a repeated call harmless: it finds nothing and
// returns. The local pointer keeps the tree and its mutex alive until the lock is released, and
// the presenter is called after that, as it expects.
void detach(HWND window) {
  std::shared_ptr<node> root = detail::take_window_root(window);
  if (!root) return;
  {
    std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
    detail::kill(*root);
  }
  if (auto p = detail::current_presenter()) p->detach(window);
}

// Detaches every window when it is destroyed; set up by the first attach.
void listen_for_destroyed_windows() {
  static std::once_flag once;
  // One listener serves all windows, since detach ignores those without a tree.
  std::call_once(once, [] { ui::add_destroy_listener(detach); });
}

// Searches depth first, the node before its children, so the first of several equal names wins.
// The pointer is good only while the skin's lock is held. An empty name would match the first
// unnamed node.
node* find_by_name(node& n, const std::wstring& name) {
  if (n.props.name == name) return &n;
  for (auto& child : n.children) {
    if (node* found = find_by_name(*child, name)) return found;
  }
  return nullptr;
}

// A window's caption: the first text of its title bar (a child named
// "..._titlebar"), or "" when it has none.
std::wstring caption_of(const node& root) {
  static const std::wstring bar = L"titlebar";
  for (const auto& child : root.children) {
    const std::wstring& name = child->props.name;
    // The length test comes first because the subtraction would wrap around for a shorter name.
    // For "main_titlebar", 13 - 8 = 5 is where the comparison starts.
    if (name.size() < bar.size() || name.compare(name.size() - bar.size(), bar.size(), bar) != 0) continue;
    for (const auto& part : child->children) {
      if (part->props.kind == L"wxStaticText" && !part->props.text.empty()) return part->props.text;
    }
  }
  return L"";
}

// One hidden ancestor hides everything below it, while the descendants keep their own flags for
// when it is shown again.
bool effectively_visible(const node& n) {
  for (const node* at = &n; at; at = at->parent) {
    if (!at->props.visible) return false;
  }
  return true;
}

}  // namespace

skin_handle LoadStyleW(const wchar_t* config_path) {
  if (!config_path) return 0;
  std::string error;
  std::shared_ptr<detail::loaded_skin> skin = detail::load_skin(platform::to_path(config_path), error);
  if (!skin) {
    log_error("LoadStyleW--->the skin " + narrow(config_path) + " cannot be loaded: " + error);
    return 0;
  }
  // The core is copied out here because the skin itself is moved into the registry on the next
  // line.
  const std::shared_ptr<detail::skin_core> core = skin->core;
  const skin_handle handle = detail::register_skin(std::move(skin));
  // The skin is registered before the presenter loads it, since find_look and find_image answer
  // only for a registered handle. A failed load takes the registration back.
  if (auto p = detail::current_presenter(); p && !p->load(handle, core->xrc_files)) {
    log_error("LoadStyleW--->the skin " + narrow(config_path) + " cannot be shown");
    detail::unregister_skin(handle);
    return 0;
  }
  return handle;
}

void ReleaseStyle(skin_handle skin) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s) return;
  // The window list is a copy, so detach can change the registry during the loop. The skin is
  // still registered while its windows are detached, and the presenter releases it last.
  for (HWND window : detail::windows_of(s->core)) detach(window);
  detail::unregister_skin(skin);
  if (auto p = detail::current_presenter()) p->release(skin);
}

int WindowManager_Attach(skin_handle skin, HWND window, const wchar_t* window_name) {
  const std::string name = narrow(window_name);
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s) {
    log_error("WindowManager_Attach--->no such skin; the window " + name + " cannot be attached");
    return 0;
  }
  if (!ui::is_window(window)) {
    log_error("WindowManager_Attach--->no such window to attach to " + name);
    return 0;
  }
  auto it = window_name ? s->objects.find(window_name) : s->objects.end();
  if (it == s->objects.end()) {
    log_error("WindowManager_Attach--->the skin has no window " + name);
    return 0;
  }
  // The window's old tree goes only after the skin, window and name have been checked, so a call
  // refused by those checks leaves it in place. A presenter failure further down leaves the window
  // with no tree.
  detach(window);
  std::shared_ptr<node> root;
  std::wstring caption;
  {
    std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
    root = detail::instantiate(*it->second, s->core, L"", 0);
    root->window = window;
    caption = caption_of(*root);
  }
  // The root is registered before the presenter attaches, so that lookups by window already work
  // while it builds the controls.
  detail::set_window_root(window, root);
  listen_for_destroyed_windows();
  if (auto p = detail::current_presenter(); p && !p->attach(skin, window, control::from_word(root->id))) {
    log_error("WindowManager_Attach--->the window " + name + " cannot be shown");
    detach(window);
    return 0;
  }
  // The window manager and the task list name the window as its caption does.
  if (!caption.empty()) ui::set_title(window, caption);
  return 1;
}

std::vector<HWND> FindSkinWindows(const wchar_t* window_name) {
  std::vector<HWND> found;
  if (!window_name) return found;
  // The roots are a copy, so the registry's mutex is free when a skin's lock is taken; holding
  // both in that order would break the locking rule.
  for (const auto& [window, root] : detail::attached_roots()) {
    std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
    if (root->alive && root->props.name == window_name && ui::is_window(window)) found.push_back(window);
  }
  // The registry has no order, so sorting makes the result repeatable: the highest handle comes
  // first.
  std::sort(found.rbegin(), found.rend());
  return found;
}

control GetPluginByName(HWND window, const wchar_t* name) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root || !name) return control();
  std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
  // The window may have been detached between the lookup and the lock.
  if (!root->alive) return control();
  node* found = find_by_name(*root, name);
  return control::from_word(found ? found->id : 0);
}

void Plugin_Redraw(control c, int /*whole*/) {
  locked_node at(c.word());
  if (!at.n) return;
  ++at.n->props.redraws;
  if (auto p = detail::current_presenter()) p->redraw(c);
}

// Sets the control's own flag and reports just this node; descendants follow through
// effectively_visible.
void Plugin_SetVisible(control c, int visible) {
  locked_node at(c.word());
  if (!at.n) return;
  at.n->props.visible = visible != 0;
  detail::notify(*at.n);
}

int Plugin_IsVisible(control c) {
  locked_node at(c.word());
  return at.n && effectively_visible(*at.n) ? 1 : 0;
}

// Both nodes must share a skin, so the lock taken for the template also guards the parent. That is
// why the parent is looked up without a lock and its alive flag is tested afterwards.
control Plugin_Clone(control templ, control parent, const wchar_t* name, int number) {
  locked_node source(templ.word());
  std::shared_ptr<node> into = detail::find_node(parent.word());
  if (!source.n || !into || into->core != source.n->core) {
    log_error("Plugin_Clone--->the template or the parent is gone, or they belong to different skins");
    return control();
  }
  if (!into->alive) return control();
  if (source.n->origin.empty()) {
    log_error("Plugin_Clone--->" + platform::wide_to_ansi(source.n->props.name) +
              " is not made from a top-level object of the skin and cannot be cloned");
    return control();
  }
  const std::wstring suffix = std::to_wstring(number);
  // The parent's id becomes the owner list of the whole copy, which is how item_of later finds the
  // item around a clicked part.
  std::shared_ptr<node> copy = detail::instantiate(*source.n, source.n->core, suffix, into->id);
  // With name "row" and number 3 the copy is called "row3" and its child "icon" is "icon3".
  // Cloning that copy with number 4 makes the child "icon34". A null name leaves just the number.
  copy->props.name = (name ? std::wstring(name) : std::wstring()) + suffix;
  copy->parent = into.get();
  into->children.push_back(copy);
  detail::notify(*copy, true);
  return control::from_word(copy->id);
}

// A window's root has no parent and is refused; it goes through detach. The locked node keeps the
// control alive after it is erased from its siblings.
int Plugin_Delete(control c) {
  locked_node at(c.word());
  if (!at.n || !at.n->parent) return 0;
  node& n = *at.n;
  auto& siblings = n.parent->children;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &n) {
      siblings.erase(it);
      break;
    }
  }
  n.parent = nullptr;
  detail::kill(n);
  // Reported after the kill, so the presenter finds the control dead and can tell a deletion from
  // a change.
  detail::notify(n);
  return 1;
}

void SetFocusPlugin(HWND window, control c) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root) return;
  locked_node at(c.word());
  // The same skin means the lock already held also guards the root's focus. The climb below then
  // refuses controls of another window of that skin.
  if (!at.n || at.n->core != root->core) return;
  const node* top = at.n.get();
  while (top->parent) top = top->parent;
  if (top != root.get()) return;
  // The id is stored rather than a pointer, so a control deleted later leaves nothing dangling and
  // GetFocusPlugin returns an empty control.
  root->focus = at.n->id;
  if (auto p = detail::current_presenter()) p->focus(window, c);
}

void note_focus(control c) {
  std::shared_ptr<node> root = detail::window_root(window_of(c));
  if (!root) return;
  locked_node at(c.word());
  if (!at.n || at.n->core != root->core) return;
  root->focus = at.n->id;
}

control GetFocusPlugin(HWND window) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root) return control();
  std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
  const control focused = control::from_word(root->focus);
  return focused.alive() ? focused : control();
}

// Must be called without the skin's lock. The record lives on this stack frame, so a handler must
// not keep its address after returning. A control without a window raises nothing and gives 0.
ui::LRESULT raise_event(control source, int code, std::intptr_t arg1, std::intptr_t arg2) {
  const HWND window = window_of(source);
  if (!window) return 0;
  event_record record{code, arg1, arg2};
  return ui::send(window, UM_DULIB_EVENT, source.word(), reinterpret_cast<ui::LPARAM>(&record));
}

namespace {

bool is_button(const std::wstring& kind) { return kind == L"wxButton" || kind == L"wxBitmapButton"; }
bool is_toggle(const std::wstring& kind) { return kind == L"wxCheckBox" || kind == L"wxToggleButton"; }

// The item of the node's list that holds the node, or null.
node* item_of(node& n) {
  if (!n.owner_list) return nullptr;
  node* at = &n;
  while (at && !(at->parent && at->parent->id == n.owner_list)) at = at->parent;
  return at;
}

// Takes a click where the user can; false when it is ignored.
bool clickable(const locked_node& at) { return at.n && at.n->props.enabled && effectively_visible(*at.n); }

}  // namespace

ui::LRESULT select_tab(control tab) {
  {
    locked_node at(tab.word());
    if (!at.n || at.n->props.page.empty()) return 0;
    std::vector<std::wstring> hide;
    if (node* set = at.n->parent) {
      for (auto& sibling : set->children) {
        // Siblings without a page are not tabs and keep their state.
        if (sibling.get() == at.n.get() || sibling->props.page.empty()) continue;
        sibling->props.check = 0;
        sibling->props.state = 0;
        sibling->props.selected = false;
        detail::notify(*sibling);
        hide.push_back(sibling->props.page);
      }
    }
    at.n->props.check = 1;
    at.n->props.state = 8;
    at.n->props.selected = true;
    detail::notify(*at.n);
    node* root = at.n.get();
    while (root->parent) root = root->parent;
    // Pages may sit anywhere in the window, so they are searched from the root. Hiding comes
    // before showing, so a page shared by two tabs ends up visible.
    for (const std::wstring& name : hide) {
      if (node* page = find_by_name(*root, name)) {
        page->props.visible = false;
        detail::notify(*page);
      }
    }
    if (node* page = find_by_name(*root, at.n->props.page)) {
      page->props.visible = true;
      detail::notify(*page);
    }
  }
  return raise_event(tab, tab_selected);
}

// The order of the cases matters: a toggle button with a page acts as a tab, and a button inside a
// list item raises its own event instead of choosing the item. The event is only prepared under
// the lock and raised after it.
ui::LRESULT click(control c) {
  control source = c;
  int code = 0;
  std::intptr_t arg1 = 0, arg2 = 0;
  bool tab = false;
  {
    locked_node at(c.word());
    if (!clickable(at)) return 0;
    properties& p = at.n->props;
    tab = !p.page.empty();
    if (tab) {
      // Selected below, once the skin's lock is released: the tab's handler
      // may wait for a thread that takes it (as an event's handler may).
    } else if (p.tree_node || is_toggle(p.kind)) {
      p.check = p.check ? 0 : 1;
      detail::notify(*at.n);
      code = p.tree_node ? tree_toggled : check_toggled;
      // A tree node's event carries its new state, 1 or 0; for a check box the argument stays 0
      // and the handler reads the control.
      if (p.tree_node) arg1 = p.check;
    } else if (p.kind == L"wxRadioButton") {
      // Radio buttons under one parent form a group. Without a parent the loop runs over an empty
      // list.
      for (auto& sibling : at.n->parent ? at.n->parent->children : std::vector<std::shared_ptr<node>>{}) {
        if (sibling.get() != at.n.get() && sibling->props.kind == L"wxRadioButton" && sibling->props.check) {
          sibling->props.check = 0;
          detail::notify(*sibling);
        }
      }
      p.check = 1;
      detail::notify(*at.n);
      code = radio_chosen;
    } else if (is_button(p.kind)) {
      code = clicked;
    } else if (p.kind == L"wxTextCtrl") {
      code = text_click;
    } else if (node* item = item_of(*at.n)) {
      // The list is the source of the event, and the item's id travels in the second argument.
      source = control::from_word(at.n->owner_list);
      code = item_chosen;
      arg2 = static_cast<std::intptr_t>(item->id);
    } else {
      return 0;
    }
  }
  if (tab) return select_tab(c);
  return raise_event(source, code, arg1, arg2);
}

ui::LRESULT double_click(control c) {
  std::intptr_t item_word = 0;
  control list;
  {
    locked_node at(c.word());
    if (!clickable(at)) return 0;
    const std::wstring& kind = at.n->props.kind;
    node* item = item_of(*at.n);
    // Buttons, toggles and tree nodes within an item do not activate it.
    if (!item || is_button(kind) || is_toggle(kind) || at.n->props.tree_node) return 0;
    item_word = static_cast<std::intptr_t>(item->id);
    list = control::from_word(at.n->owner_list);
  }
  return raise_event(list, item_activated, 0, item_word);
}

// A page is a tenth of the range: 25 for 250. A range of 7 would give 0, so the minimum of 1 keeps
// paging moving.
int scroll_page(control bar) { return std::max(1, bar.scroll_range() / 10); }

namespace {

// The list shows what its bar points at: the bar's range and position, its
// children shifted by that position. Skin lock held.
void follow_bar(node& list, const node& bar) {
  list.props.scroll_range = bar.props.scroll_range;
  // An unchanged position needs no new layout; the range has already been taken over.
  if (list.props.scroll_pos == bar.props.scroll_pos) return;
  list.props.scroll_pos = bar.props.scroll_pos;
  control::from_word(list.id).relayout();
}

// The list's first item in sight, as the user left it. Skin lock held.
void note_top_item(node& list) {
  list.props.top_item = 0;
  list.props.top_item_offset = 0;
  // At the very top no item is noted, so a resized list stays at the top.
  if (list.props.scroll_pos <= 0) return;
  for (const auto& child : list.children) {
    // The bounds already include the scroll shift, so a bottom above 0 means partly in sight. With
    // items 50 high and position 130, the third has top -30 and bottom 20; it is noted with offset
    // 30.
    if (!child->alive || !child->props.visible || child->props.bounds.bottom <= 0) continue;
    list.props.top_item = child->id;
    list.props.top_item_offset = -child->props.bounds.top;
    return;
  }
}

// Every list under n that names the bar as its <scrollbar> follows it (the
// user moved the bar). Skin lock held.
void lists_follow(node& n, const node& bar) {
  if (&n != &bar && n.props.scrollbar == bar.props.name) {
    follow_bar(n, bar);
    // Noted after the list has followed the bar, because it reads the shifted bounds.
    note_top_item(n);
  }
  for (auto& child : n.children) lists_follow(*child, bar);
}

// Where the bar puts the list's top item as the user left it, laid out as
// the list is now; -1 without such an item. Skin lock held.
int top_item_pos(const node& list) {
  for (const auto& child : list.children) {
    if (child->id != list.props.top_item) continue;
    if (!child->alive || !child->props.visible) return -1;
    // Undoes the scroll shift, then adds the hidden part. If items shrink to 40, the third lies at
    // -50 under position 130, so the bar goes to -50 + 130 + 30 = 110.
    return child->props.bounds.top + list.props.scroll_pos + list.props.top_item_offset;
  }
  return -1;
}

node* root_of(node& n) {
  node* top = &n;
  while (top->parent) top = top->parent;
  return top;
}

}  // namespace

// To be called when a list's items or size change. Without a bar the list is still laid out, but
// the result is false.
bool fit_scrollbar(control list) {
  locked_node at(list.word());
  if (!at.n) return false;
  list.relayout();
  const std::wstring& name = at.n->props.scrollbar;
  node* bar = name.empty() ? nullptr : find_by_name(*root_of(*at.n), name);
  if (!bar) return false;
  properties& b = bar->props;
  // Content of 900 in a list 300 high gives a range of 600; content that fits gives 0.
  b.scroll_range = std::max(0, at.n->props.content_height - at.n->props.bounds.height());
  // A new size (maximised, restored, full screen) keeps the first item in
  // sight where the user left it, as far as the new range allows; new or
  // fewer items keep the place on the screen.
  properties& l = at.n->props;
  const bool resized = l.bounds.width() != l.fitted_width || l.bounds.height() != l.fitted_height;
  l.fitted_width = l.bounds.width();
  l.fitted_height = l.bounds.height();
  // Computed before follow_bar, while the list's position and its children's bounds still belong
  // together.
  const int kept = resized ? top_item_pos(*at.n) : -1;
  b.scroll_pos = std::clamp(kept >= 0 ? kept : b.scroll_pos, 0, b.scroll_range);
  detail::notify(*bar);
  // The top item is not noted again here. A position cut short by a smaller range therefore does
  // not replace the one the user left, and a later resize can return to it.
  follow_bar(*at.n, *bar);
  return true;
}

ui::LRESULT user_scroll(control bar, int action, int pos, bool gesture_end) {
  bool report_end = false;
  {
    locked_node at(bar.word());
    if (!at.n) return 0;
    properties& p = at.n->props;
    // A negative value means no gesture is under way, so the first step records where it began.
    if (p.gesture_from < 0) p.gesture_from = p.scroll_pos;
    p.scroll_pos = std::clamp(pos, 0, std::max(0, p.scroll_range));
    detail::notify(*at.n);
    // A bar without a name must not get here: it would match every node that names no scrollbar.
    if (!p.name.empty()) lists_follow(*root_of(*at.n), *at.n);
    if (gesture_end) {
      // A gesture that arrives at the end by other means also reports to_end. Dragging from 40 to
      // 100 in a range of 100 does so; starting at 100 or having nothing to scroll does not.
      report_end = action != to_end && action != page_down && p.scroll_range > 0 &&
                   p.scroll_pos == p.scroll_range && p.gesture_from != p.scroll_range;
      p.gesture_from = -1;
    }
  }
  const ui::LRESULT result = raise_event(bar, scrolled, action);
  return report_end ? raise_event(bar, scrolled, to_end) : result;
}

ui::LRESULT scroll(control bar, int action) {
  const int pos = bar.scroll_pos(), page = scroll_page(bar);
  // Targets may overshoot, as user_scroll clamps them: a line up from 0 asks for -1 and stays at
  // 0.
  const int to = action == line_up ? pos - 1 : action == line_down ? pos + 1 : action == page_up ? pos - page
               : action == page_down ? pos + page : action == to_top ? 0 : action == to_end ? bar.scroll_range() : pos;
  return user_scroll(bar, action, to, true);
}

ui::LRESULT drag_thumb(control bar, int pos) {
  // The gesture stays open here, so the release still compares against the position before the
  // drag.
  user_scroll(bar, thumb_track, pos, false);
  return user_scroll(bar, thumb_release, pos, true);
}

ui::LRESULT wheel(control over, int lines) {
  if (lines == 0) return 0;
  const control list = over.kind() == L"wxScrolledWindow" ? over : over.owner_list();
  if (!list) return 0;
  const HWND window = window_of(list);
  // The list under the pointer turns, whichever bar has the focus; the
  // focused bar only serves a list that names none.
  const std::wstring name = list.props().scrollbar;
  control bar = name.empty() ? control() : GetPluginByName(window, name.c_str());
  if (!bar) bar = GetFocusPlugin(window);
  // The focus may be on any control, and only a scroll bar can be turned.
  if (!bar || bar.kind() != L"wxScrollBar") return 0;
  // Several lines make one gesture with one scrolled event, however far they move.
  return user_scroll(bar, lines > 0 ? line_down : line_up, bar.scroll_pos() + lines * wheel_line, true);
}

ui::LRESULT slide(control slider, int pos) {
  {
    locked_node at(slider.word());
    if (!clickable(at)) return 0;
  }
  slider.set_scroll_pos(pos);
  // The position is read back, so the event carries what the slider now holds.
  return raise_event(slider, slider_moved, slider.scroll_pos());
}

ui::LRESULT choose(control c, int index) {
  {
    locked_node at(c.word());
    // Valid indexes run from 0 to the item count minus 1, so an empty list refuses them all.
    if (!clickable(at) || index < 0 || index >= static_cast<int>(at.n->props.items.size())) return 0;
  }
  if (!c.select_item(index)) return 0;
  return raise_event(c, choice_made, index);
}

ui::LRESULT edit_text(control c, const std::wstring& text) {
  {
    locked_node at(c.word());
    if (!clickable(at)) return 0;
  }
  c.set_text(text);
  // The event carries no text; the handler reads it from the control, which already has it.
  return raise_event(c, text_changed);
}

}  // namespace platform::skin
