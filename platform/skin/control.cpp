/*
 * Implements control, a handle that keeps an id instead of a pointer, over the toolkit's tree of
 * nodes. Getters go through read, which copies a value out under the skin lock; most setters go
 * through change, which edits the node's props under that lock and then notifies the presenter. On
 * a node that is gone, getters give a fallback and setters do nothing. Bounds are stored relative
 * to the parent, while get_rect and set_rect speak in window coordinates, so both convert through
 * window_origin.
 */
#include "platform/skin/control.h"

#include "platform/log/log.h"
#include "platform/codepage/codepage.h"
#include "platform/skin/layout.h"
#include "platform/skin/model.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"

#include <algorithm>

namespace platform::skin {
namespace {

using detail::locked_node;
using detail::node;

template <class T, class Read>
T read(std::uintptr_t id, Read r, T fallback = T()) {
  locked_node at(id);
  // The result is built before the lock is released, so callers get a copy of their own. Without
  // an explicit fallback a dead control reads as 0, false or an empty text.
  return at.n ? r(*at.n) : fallback;
}

// Changes a live node and tells the presenter.
template <class Change>
void change(std::uintptr_t id, Change c) {
  locked_node at(id);
  // With a dead id the change never runs, so locals it would have filled in the caller keep their
  // starting values; add_item and choose_where build their failure results on this.
  if (!at.n) return;
  c(*at.n);
  // Sent under the lock, and even when the change left the node as it was, as after a search in
  // choose_where that found nothing.
  detail::notify(*at.n);
}

control handle_of(const node* n) { return control::from_word(n ? n->id : 0); }

// The node's top left corner in its window.
void window_origin(const node& n, int& x, int& y) {
  x = 0;
  y = 0;
  // The walk starts at the parent, so the result is the origin that n's own bounds count from: for
  // a node at left 5 in a panel at left 20 of a root at left 0, x is 20.
  for (const node* at = n.parent; at; at = at->parent) {
    x += at->props.bounds.left;
    y += at->props.bounds.top;
  }
}

}  // namespace

// The answer can be out of date as soon as it is returned, unless the caller holds lock() around
// the call and what depends on it.
bool control::alive() const { return locked_node(id_).n != nullptr; }

properties control::props() const {
  // One copy under one lock, so the fields fit together; separate getters may see another thread's
  // change in between.
  return read<properties>(id_, [](const node& n) { return n.props; });
}

std::wstring control::name() const {
  return read<std::wstring>(id_, [](const node& n) { return n.props.name; });
}
void control::set_name(const std::wstring& name) const {
  change(id_, [&](node& n) { n.props.name = name; });
}
std::wstring control::kind() const {
  return read<std::wstring>(id_, [](const node& n) { return n.props.kind; });
}

rect control::get_rect() const {
  return read<rect>(id_, [](const node& n) {
    int x = 0, y = 0;
    window_origin(n, x, y);
    rect r = n.props.bounds;
    return rect{r.left + x, r.top + y, r.right + x, r.bottom + y};
  });
}
int control::width() const {
  return read<int>(id_, [](const node& n) { return n.props.bounds.width(); });
}
int control::height() const {
  return read<int>(id_, [](const node& n) { return n.props.bounds.height(); });
}
namespace {
// Headless, a list whose size changed reports it as the wx presenter does
// (event 37 with the new width and height), once its lock is released.
void report_resize(control list, const rect& before, const rect& after, bool is_list) {
  // For a dead control is_list is still false, so no event is raised.
  if (!is_list || detail::current_presenter() || (before.width() == after.width() && before.height() == after.height())) {
    return;
  }
  raise_event(list, layout_resized, after.width(), after.height());
}

// A place the program gave: the control's new base, and what it holds laid
// out again when its size changed. Skin lock held.
void follow_new_place(node& n, const rect& before) {
  detail::rebase(n);
  // A mere move needs no layout: the bounds of what n holds are relative to n and move along with
  // it.
  if (before.width() != n.props.bounds.width() || before.height() != n.props.bounds.height()) detail::lay_out(n);
}
}  // namespace

void control::set_rect(const rect& where) const {
  rect before, after;
  bool is_list = false;
  change(id_, [&](node& n) {
    int x = 0, y = 0;
    window_origin(n, x, y);
    before = n.props.bounds;
    // Window coordinates become parent-relative: left 25 under an origin of 20 is stored as 5.
    n.props.bounds = rect{where.left - x, where.top - y, where.right - x, where.bottom - y};
    after = n.props.bounds;
    is_list = n.props.kind == L"wxScrolledWindow";
    follow_new_place(n, before);
  });
  report_resize(*this, before, after, is_list);
}
void control::set_size(int width, int height) const {
  rect before, after;
  bool is_list = false;
  change(id_, [&](node& n) {
    before = n.props.bounds;
    // A negative size counts as 0: with left 20, a width of -5 puts right at 20.
    n.props.bounds.right = n.props.bounds.left + std::max(0, width);
    n.props.bounds.bottom = n.props.bounds.top + std::max(0, height);
    after = n.props.bounds;
    is_list = n.props.kind == L"wxScrolledWindow";
    follow_new_place(n, before);
  });
  report_resize(*this, before, after, is_list);
}

void control::restore_skin_place() const {
  change(id_, [](node& n) { detail::restore_skin_place(n); });
}

control control::first_child() const {
  return read<control>(id_, [](const node& n) {
    return n.children.empty() ? control() : handle_of(n.children.front().get());
  });
}
control control::parent() const {
  return read<control>(id_, [](const node& n) { return handle_of(n.parent); });
}
control control::next_sibling() const {
  return read<control>(id_, [](const node& n) {
    if (!n.parent) return control();
    const auto& siblings = n.parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::shared_ptr<node>& s) { return s.get() == &n; });
    // The test itself steps to the following sibling; for the last child that is the end, which
    // gives an empty handle.
    return (it == siblings.end() || ++it == siblings.end()) ? control() : handle_of(it->get());
  });
}
control control::owner_list() const {
  // The list is kept as an id too, so once it is gone this handle is merely dead, not dangling.
  return read<control>(id_, [](const node& n) { return from_word(n.owner_list); });
}

void control::set_style(const std::wstring& style_name) const {
  change(id_, [&](node& n) { n.props.style = style_name; });
}
std::wstring control::text() const {
  return read<std::wstring>(id_, [](const node& n) { return n.props.text; });
}
void control::set_text(const std::wstring& text) const {
  change(id_, [&](node& n) { n.props.text = text; });
}
std::wstring control::tip() const {
  return read<std::wstring>(id_, [](const node& n) { return n.props.tip; });
}
void control::set_tip(const std::wstring& tip) const {
  change(id_, [&](node& n) { n.props.tip = tip; });
}
std::uintptr_t control::data() const {
  return read<std::uintptr_t>(id_, [](const node& n) { return n.props.data; });
}
void control::set_data(std::uintptr_t data) const {
  change(id_, [&](node& n) { n.props.data = data; });
}
bool control::selected() const {
  return read<bool>(id_, [](const node& n) { return n.props.selected; });
}
void control::set_selected(bool selected) const {
  change(id_, [&](node& n) { n.props.selected = selected; });
}
unsigned control::state() const {
  return read<unsigned>(id_, [](const node& n) { return n.props.state; });
}
void control::set_state(unsigned state) const {
  change(id_, [&](node& n) { n.props.state = state; });
}
int control::check() const {
  return read<int>(id_, [](const node& n) { return n.props.check; });
}
void control::set_check(int check) const {
  change(id_, [&](node& n) { n.props.check = check; });
}
bool control::enabled() const {
  return read<bool>(id_, [](const node& n) { return n.props.enabled; });
}
void control::set_enabled(bool enabled) const {
  change(id_, [&](node& n) { n.props.enabled = enabled; });
}
int control::pressed() const {
  return read<int>(id_, [](const node& n) { return n.props.pressed; });
}
void control::set_pressed(int pressed) const {
  change(id_, [&](node& n) { n.props.pressed = pressed; });
}
void control::reset() const {
  // Clears the pressed value alone; check, selected and state stay as they are.
  change(id_, [](node& n) { n.props.pressed = 0; });
}

bool control::host_window(HWND native) const {
  locked_node at(id_);
  if (!at.n) return false;
  // Only a node of kind "unknown" takes a window. A refusal here is logged, while a dead control
  // above returns false silently.
  if (at.n->props.kind != L"unknown" || !ui::is_window(native)) {
    platform::log_line(platform::log_level::error)
        << "control::host_window()--->" << platform::wide_to_ansi(at.n->props.name)
        << " cannot host a window: it is no placeholder, or the window does not exist";
    return false;
  }
  at.n->props.hosted = native;
  detail::notify(*at.n);
  return true;
}

int control::add_item(const std::wstring& text, std::uintptr_t data) const {
  // Stays -1 when the control is dead; the first item added gets 0.
  int index = -1;
  change(id_, [&](node& n) {
    n.props.items.push_back({text, data});
    index = static_cast<int>(n.props.items.size()) - 1;
  });
  return index;
}
void control::clear_items() const {
  change(id_, [](node& n) {
    n.props.items.clear();
    // The choice goes with the items, else the old index would pick out an unrelated item added
    // later.
    n.props.chosen = -1;
  });
}
int control::item_total() const {
  return read<int>(id_, [](const node& n) { return static_cast<int>(n.props.items.size()); });
}

namespace {
// Chooses the first item that matches; false (and no change) when none does.
template <class Match>
bool choose_where(std::uintptr_t id, Match match) {
  bool found = false;
  change(id, [&](node& n) {
    for (std::size_t i = 0; i < n.props.items.size(); ++i) {
      if (match(static_cast<int>(i), n.props.items[i])) {
        n.props.chosen = static_cast<int>(i);
        found = true;
        // Leaves the lambda at the first match, so of the texts a, b, a a search for a chooses
        // index 0.
        return;
      }
    }
  });
  return found;
}
}  // namespace

bool control::select_item(int index) const {
  // The index is compared, not used for access, so -1 or one past the end finds nothing, returns
  // false and keeps the current choice.
  return choose_where(id_, [&](int i, const choice_item&) { return i == index; });
}
bool control::select_text(const std::wstring& text) const {
  return choose_where(id_, [&](int, const choice_item& item) { return item.text == text; });
}
bool control::select_data(std::uintptr_t data) const {
  return choose_where(id_, [&](int, const choice_item& item) { return item.data == data; });
}
int control::chosen_item() const {
  // The explicit -1 keeps a dead control from reading as 0, which would name the first item.
  return read<int>(id_, [](const node& n) { return n.props.chosen; }, -1);
}
std::wstring control::chosen_text() const {
  return read<std::wstring>(id_, [](const node& n) {
    const int at = n.props.chosen;
    return at >= 0 && at < static_cast<int>(n.props.items.size()) ? n.props.items[at].text : std::wstring();
  });
}
std::uintptr_t control::chosen_data() const {
  return read<std::uintptr_t>(id_, [](const node& n) {
    const int at = n.props.chosen;
    // 0 is also what an item with data 0 gives; chosen_item tells the two apart.
    return at >= 0 && at < static_cast<int>(n.props.items.size()) ? n.props.items[at].data : 0;
  });
}

int control::scroll_pos() const {
  return read<int>(id_, [](const node& n) { return n.props.scroll_pos; });
}
void control::set_scroll_pos(int pos) const {
  // With a range of 100, a position of 150 becomes 100. The inner max keeps the upper bound from
  // falling below 0, which std::clamp does not allow.
  change(id_, [&](node& n) { n.props.scroll_pos = std::clamp(pos, 0, std::max(0, n.props.scroll_range)); });
}
int control::scroll_range() const {
  return read<int>(id_, [](const node& n) { return n.props.scroll_range; });
}
void control::set_scroll_range(int range) const {
  change(id_, [&](node& n) {
    n.props.scroll_range = std::max(0, range);
    // Runs after the new range is stored: shrinking it from 100 to 40 pulls a position of 70 back
    // to 40.
    n.props.scroll_pos = std::min(n.props.scroll_pos, n.props.scroll_range);
  });
}
int control::item_count() const {
  // A stored number of its own, which add_item and clear_items leave alone; item_total counts the
  // items themselves.
  return read<int>(id_, [](const node& n) { return n.props.item_count; });
}
void control::set_item_count(int count) const {
  change(id_, [&](node& n) { n.props.item_count = std::max(0, count); });
}

void control::relayout() const {
  locked_node at(id_);
  if (!at.n) return;
  // Only a list flows what it holds as items; a panel's controls (a list,
  // its bar, a button) keep the places their anchors give them.
  if (at.n->props.kind == L"wxScrolledWindow") {
    detail::place_items(*at.n);
  } else {
    detail::lay_out(*at.n);
  }
}

void control::show_image(const std::wstring& resource, int width, int height) const {
  // Name and size go in as one change, so the presenter is not notified between them.
  change(id_, [&](node& n) {
    n.props.image = resource;
    n.props.image_width = width;
    n.props.image_height = height;
  });
}
void control::start_animation() const {
  change(id_, [](node& n) { n.props.animating = true; });
}

std::unique_lock<std::recursive_mutex> control::lock() const {
  locked_node at(id_);
  // Moves the lock out to the caller, who then keeps other threads away from the nodes until it is
  // dropped. As the mutex is recursive, the holder can still call the methods above, each of which
  // locks again.
  return std::move(at.lock);
}

}  // namespace platform::skin
