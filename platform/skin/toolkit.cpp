#include "platform/skin/toolkit.h"

#include "platform/log/log.h"
#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"
#include "platform/skin/loader.h"
#include "platform/skin/model.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <functional>
#include <mutex>

namespace platform::skin {
namespace {

using detail::locked_node;
using detail::node;

std::string narrow(const wchar_t* text) { return text ? platform::wide_to_ansi(text) : ""; }

void log_error(const std::string& text) {
  platform::log_line(platform::log_level::error) << text;
}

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
  std::call_once(once, [] { ui::add_destroy_listener(detach); });
}

node* find_by_name(node& n, const std::wstring& name) {
  if (n.props.name == name) return &n;
  for (auto& child : n.children) {
    if (node* found = find_by_name(*child, name)) return found;
  }
  return nullptr;
}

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
  const std::shared_ptr<detail::skin_core> core = skin->core;
  const skin_handle handle = detail::register_skin(std::move(skin));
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
  detach(window);
  std::shared_ptr<node> root;
  {
    std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
    root = detail::instantiate(*it->second, s->core, L"", 0);
    root->window = window;
  }
  detail::set_window_root(window, root);
  listen_for_destroyed_windows();
  if (auto p = detail::current_presenter(); p && !p->attach(skin, window, control::from_word(root->id))) {
    log_error("WindowManager_Attach--->the window " + name + " cannot be shown");
    detach(window);
    return 0;
  }
  return 1;
}

std::vector<HWND> FindSkinWindows(const wchar_t* window_name) {
  std::vector<HWND> found;
  if (!window_name) return found;
  for (const auto& [window, root] : detail::attached_roots()) {
    std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
    if (root->alive && root->props.name == window_name && ui::is_window(window)) found.push_back(window);
  }
  std::sort(found.rbegin(), found.rend());
  return found;
}

control GetPluginByName(HWND window, const wchar_t* name) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root || !name) return control();
  std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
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
  std::shared_ptr<node> copy = detail::instantiate(*source.n, source.n->core, suffix, into->id);
  copy->props.name = (name ? std::wstring(name) : std::wstring()) + suffix;
  copy->parent = into.get();
  into->children.push_back(copy);
  detail::notify(*copy, true);
  return control::from_word(copy->id);
}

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
  detail::notify(n);
  return 1;
}

void SetFocusPlugin(HWND window, control c) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root) return;
  locked_node at(c.word());
  if (!at.n || at.n->core != root->core) return;
  const node* top = at.n.get();
  while (top->parent) top = top->parent;
  if (top != root.get()) return;
  root->focus = at.n->id;
  if (auto p = detail::current_presenter()) p->focus(window, c);
}

control GetFocusPlugin(HWND window) {
  std::shared_ptr<node> root = detail::window_root(window);
  if (!root) return control();
  std::lock_guard<std::recursive_mutex> lock(root->core->mutex);
  const control focused = control::from_word(root->focus);
  return focused.alive() ? focused : control();
}

bool add_image(skin_handle skin, const std::wstring& name, const std::wstring& file) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  boost::system::error_code ec;
  if (!s || !boost::filesystem::is_regular_file(platform::to_path(file), ec)) {
    log_error("add_image--->no image resource " + platform::wide_to_ansi(name) + ": no skin or no file " +
              platform::wide_to_ansi(file));
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  s->core->images[name] = file;
  return true;
}

ui::LRESULT raise_event(control source, int code, std::intptr_t arg1, std::intptr_t arg2) {
  const HWND window = window_of(source);
  if (!window) return 0;
  event_record record{code, arg1, arg2};
  return ui::send(window, UM_DULIB_EVENT, source.word(), reinterpret_cast<ui::LPARAM>(&record));
}

ui::LRESULT click(control c) {
  int code = clicked;
  {
    locked_node at(c.word());
    if (!at.n || !at.n->props.enabled || !effectively_visible(*at.n)) return 0;
    const std::wstring& kind = at.n->props.kind;
    if (kind == L"wxCheckBox" || kind == L"wxToggleButton") {
      at.n->props.check = at.n->props.check ? 0 : 1;
      detail::notify(*at.n);
      code = check_toggled;
    }
  }
  return raise_event(c, code);
}

}  // namespace platform::skin
