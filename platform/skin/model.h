// The model behind the toolkit's functions: loaded skins, the control trees
// of attached windows, and the registries that turn handles into them.
//
// Locking: each skin has one recursive mutex guarding its trees and tables.
// The registries have mutexes of their own, taken inside a skin's lock or
// alone, never the other way round.
//
// Thread safety: as each function says.
#pragma once

#include "platform/skin/control.h"
#include "platform/skin/pixels.h"
#include "platform/skin/presenter.h"
#include "platform/skin/toolkit.h"

#include <boost/filesystem/path.hpp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::skin::detail {

// A named image resource: a file, or pixels given at run time (which win);
// version grows with every change, so a presenter knows to load it again.
struct image_entry {
  std::wstring file;
  std::shared_ptr<const pixel_image> pixels;
  unsigned version = 0;
};

struct skin_core {
  std::recursive_mutex mutex;
  skin_handle handle = 0;
  boost::filesystem::path folder;
  std::vector<boost::filesystem::path> xrc_files;
  std::map<std::wstring, std::map<unsigned, style_look>> styles;
  std::map<std::wstring, image_entry> images;
};

struct node {
  std::uintptr_t id = 0;  // 0 in prototypes
  std::shared_ptr<skin_core> core;
  node* parent = nullptr;
  std::vector<std::shared_ptr<node>> children;
  bool alive = true;
  std::wstring origin;  // the top-level object this node was made from
  std::uintptr_t owner_list = 0;
  HWND window = 0;          // on a window's root
  std::uintptr_t focus = 0;  // on a window's root
  properties props;
  // The layout base (layout.h): a place and the parent's size it was for;
  // and the skin file's, which restore_skin_place gives back.
  rect layout_base;
  int layout_room_width = 0;
  int layout_room_height = 0;
  rect skin_base;
  int skin_room_width = 0;
  int skin_room_height = 0;
};

// A loaded skin: its shared part and the prototypes of its top-level objects.
struct loaded_skin {
  std::shared_ptr<skin_core> core;
  std::map<std::wstring, std::shared_ptr<node>> objects;
};

// Handle lookups; null when dead or unknown. Any thread, no lock held.
std::shared_ptr<node> find_node(std::uintptr_t id);
std::shared_ptr<loaded_skin> find_skin(skin_handle handle);
std::shared_ptr<node> window_root(HWND window);

skin_handle register_skin(std::shared_ptr<loaded_skin> skin);
std::shared_ptr<loaded_skin> unregister_skin(skin_handle handle);
void set_window_root(HWND window, std::shared_ptr<node> root);
std::shared_ptr<node> take_window_root(HWND window);
std::vector<HWND> windows_of(const std::shared_ptr<skin_core>& core);
// Every attached window with its tree's root, in no order.
std::vector<std::pair<HWND, std::shared_ptr<node>>> attached_roots();

// A live copy of a prototype or node subtree in core, with fresh handles,
// each name followed by suffix; every node of it gets owner_list. Skin lock held.
std::shared_ptr<node> instantiate(const node& source, const std::shared_ptr<skin_core>& core,
                                  const std::wstring& suffix, std::uintptr_t owner_list);
// Marks a subtree dead and drops its handles. Skin lock held.
void kill(node& n);

// A handle's node with its skin locked; n is null for a dead handle.
struct locked_node {
  std::shared_ptr<node> n;
  std::unique_lock<std::recursive_mutex> lock;
  explicit locked_node(std::uintptr_t id) : n(find_node(id)) {
    if (!n) return;
    lock = std::unique_lock<std::recursive_mutex>(n->core->mutex);
    if (!n->alive) n.reset();
  }
};

// The presenter, or null when headless.
std::shared_ptr<presenter> current_presenter();
// Tells the presenter about a changed node (and, for a new subtree, every
// node in it). Skin lock held.
void notify(const node& n, bool whole_subtree = false);

}  // namespace platform::skin::detail
