/*
 * Keeps three registries: node ids to nodes, handles to skins, and windows to the roots of their
 * trees. A node's registry entry is weak, so trees are kept alive by the window registry and by
 * callers holding a pointer, not by handles. Instantiating a prototype fills the node registry,
 * and killing a subtree empties it again. Each registry mutex is held just for one map operation,
 * so callers may already hold a skin's lock.
 */
#include "platform/skin/model.h"

#include <atomic>
#include <unordered_map>

namespace platform::skin {
namespace detail {
namespace {

template <class Key, class Value>
struct registry {
  std::mutex mutex;
  std::unordered_map<Key, Value> entries;
};

registry<std::uintptr_t, std::weak_ptr<node>>& nodes() {
  static registry<std::uintptr_t, std::weak_ptr<node>> r;
  return r;
}
registry<skin_handle, std::shared_ptr<loaded_skin>>& skins() {
  static registry<skin_handle, std::shared_ptr<loaded_skin>> r;
  return r;
}
registry<HWND, std::shared_ptr<node>>& windows() {
  static registry<HWND, std::shared_ptr<node>> r;
  return r;
}

// Skins and nodes draw from the same counter, so no number names both. It starts at 1 because 0
// means no handle.
std::atomic<std::uintptr_t> next_id{1};

std::mutex presenter_mutex;
std::shared_ptr<presenter> the_presenter;

}  // namespace

std::shared_ptr<node> find_node(std::uintptr_t id) {
  if (id == 0) return nullptr;
  auto& r = nodes();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(id);
  return it == r.entries.end() ? nullptr : it->second.lock();
}

std::shared_ptr<loaded_skin> find_skin(skin_handle handle) {
  auto& r = skins();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(handle);
  return it == r.entries.end() ? nullptr : it->second;
}

std::shared_ptr<node> window_root(HWND window) {
  auto& r = windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(window);
  return it == r.entries.end() ? nullptr : it->second;
}

skin_handle register_skin(std::shared_ptr<loaded_skin> skin) {
  const skin_handle handle = next_id++;
  skin->core->handle = handle;
  auto& r = skins();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries[handle] = std::move(skin);
  return handle;
}

// The skin is moved out and handed to the caller, so its destruction, if this was the last
// reference, happens after the registry is unlocked.
std::shared_ptr<loaded_skin> unregister_skin(skin_handle handle) {
  auto& r = skins();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(handle);
  if (it == r.entries.end()) return nullptr;
  std::shared_ptr<loaded_skin> skin = std::move(it->second);
  r.entries.erase(it);
  return skin;
}

// An earlier root of the same window is replaced without being killed, so callers detach the
// window first.
void set_window_root(HWND window, std::shared_ptr<node> root) {
  auto& r = windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries[window] = std::move(root);
}

std::shared_ptr<node> take_window_root(HWND window) {
  auto& r = windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(window);
  if (it == r.entries.end()) return nullptr;
  std::shared_ptr<node> root = std::move(it->second);
  r.entries.erase(it);
  return root;
}

std::vector<HWND> windows_of(const std::shared_ptr<skin_core>& core) {
  auto& r = windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<HWND> out;
  for (const auto& entry : r.entries) {
    if (entry.second->core == core) out.push_back(entry.first);
  }
  return out;
}

std::vector<std::pair<HWND, std::shared_ptr<node>>> attached_roots() {
  auto& r = windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  return {r.entries.begin(), r.entries.end()};
}

// Children are copied before the node registry is locked, since its mutex is not recursive and
// each call locks it. The window, focus and parent are left at their defaults; the caller links
// the top of the copy.
std::shared_ptr<node> instantiate(const node& source, const std::shared_ptr<skin_core>& core,
                                  const std::wstring& suffix, std::uintptr_t owner_list) {
  auto copy = std::make_shared<node>();
  copy->id = next_id++;
  copy->core = core;
  copy->origin = source.origin;
  copy->owner_list = owner_list;
  copy->props = source.props;
  copy->layout_base = source.layout_base;
  copy->layout_room_width = source.layout_room_width;
  copy->layout_room_height = source.layout_room_height;
  copy->skin_base = source.skin_base;
  copy->skin_room_width = source.skin_room_width;
  copy->skin_room_height = source.skin_room_height;
  copy->props.hosted = 0;
  copy->props.redraws = 0;
  // With suffix "3", "icon" becomes "icon3"; an unnamed node stays unnamed instead of being called
  // "3".
  if (!copy->props.name.empty()) copy->props.name += suffix;
  for (const auto& child : source.children) {
    if (!child->alive) continue;
    std::shared_ptr<node> c = instantiate(*child, core, suffix, owner_list);
    c->parent = copy.get();
    copy->children.push_back(std::move(c));
  }
  auto& r = nodes();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries[copy->id] = copy;
  return copy;
}

// Someone may have fetched the node before its entry went and be waiting for the skin's lock; the
// alive flag tells them once they get it. The child links stay, so the subtree lives as long as
// its top is held.
void kill(node& n) {
  n.alive = false;
  for (auto& child : n.children) kill(*child);
  auto& r = nodes();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.erase(n.id);
}

std::shared_ptr<presenter> current_presenter() {
  std::lock_guard<std::mutex> lock(presenter_mutex);
  return the_presenter;
}

void notify(const node& n, bool whole_subtree) {
  std::shared_ptr<presenter> p = current_presenter();
  if (!p) return;
  p->changed(control::from_word(n.id));
  if (!whole_subtree) return;
  for (const auto& child : n.children) notify(*child, true);
}

namespace {

outline outline_node(const node& n) {
  outline out;
  out.c = control::from_word(n.id);
  out.name = n.props.name;
  out.kind = n.props.kind;
  out.origin = n.origin;
  for (const auto& child : n.children) out.children.push_back(outline_node(*child));
  return out;
}

}  // namespace
}  // namespace detail

void set_presenter(std::shared_ptr<presenter> p) {
  std::lock_guard<std::mutex> lock(detail::presenter_mutex);
  detail::the_presenter = std::move(p);
}

// The look is returned as a copy, so it stays usable after the lock is gone. With entries for
// states 0 and 2, state 8 gives the entry for 0.
style_look find_look(skin_handle skin, const std::wstring& style, unsigned state) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s) return {};
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  auto it = s->core->styles.find(style);
  if (it == s->core->styles.end()) return {};
  auto at = it->second.find(state);
  if (at == it->second.end()) at = it->second.find(0);
  return at == it->second.end() ? style_look{} : at->second;
}

std::wstring image_file(skin_handle skin, const std::wstring& name) { return find_image(skin, name).file; }

image_source find_image(skin_handle skin, const std::wstring& name) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s) return {};
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  auto it = s->core->images.find(name);
  if (it == s->core->images.end()) return {};
  // File, pixels and version are copied under one lock, so the version belongs to the pixels
  // returned with it.
  return image_source{it->second.file, it->second.pixels, it->second.version};
}

outline outline_of(control root) {
  detail::locked_node n(root.word());
  return n.n ? detail::outline_node(*n.n) : outline{};
}

skin_handle skin_of(control c) {
  detail::locked_node n(c.word());
  return n.n ? n.n->core->handle : 0;
}

// Just the root carries the window, so the search climbs to the top; a dead control gives 0.
HWND window_of(control c) {
  detail::locked_node n(c.word());
  if (!n.n) return 0;
  const detail::node* at = n.n.get();
  while (at->parent) at = at->parent;
  return at->window;
}

}  // namespace platform::skin
