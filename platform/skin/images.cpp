// The skin's image resources: files, pointing one name at another's picture,
// pixels given at run time, and redrawing the controls that show them.
#include "platform/codepage/codepage.h"
#include "platform/folders/folders.h"
#include "platform/log/log.h"
#include "platform/skin/model.h"
#include "platform/skin/toolkit.h"

#include <boost/filesystem/operations.hpp>

namespace platform::skin {
namespace {

using detail::node;

void log_error(const std::string& text) { platform::log_line(platform::log_level::error) << text; }

std::string narrow(const std::wstring& text) { return platform::wide_to_ansi(text); }

// Goes on into the children whether or not the node itself matched, so nested controls showing the
// same image are reached too.
void redraw_showing(node& n, const std::wstring& name) {
  if (n.props.image == name) {
    ++n.props.redraws;
    detail::notify(n);
  }
  for (auto& child : n.children) redraw_showing(*child, name);
}

// Gives the entry its new picture and redraws every control of the skin's
// windows that shows it. Skin lock held.
void replace(detail::skin_core& core, const std::wstring& name, detail::image_entry entry) {
  // operator[] makes the entry when the name is new. The version passed in is dropped and this
  // name's own count goes on: a name at version 4 pointed at an image at version 9 gets 5.
  detail::image_entry& at = core.images[name];
  entry.version = at.version + 1;
  at = std::move(entry);
  for (const auto& [window, root] : detail::attached_roots()) {
    // Comparing the core keeps the redraw to this skin's windows.
    if (root->core.get() == &core && root->alive) redraw_showing(*root, name);
  }
}

}  // namespace

bool add_image(skin_handle skin, const std::wstring& name, const std::wstring& file) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  boost::system::error_code ec;
  // With the error code, a failed file query gives false instead of throwing. Either failure
  // leaves the present picture as it was.
  if (!s || !boost::filesystem::is_regular_file(platform::to_path(file), ec)) {
    log_error("add_image--->no image resource " + narrow(name) + ": no skin or no file " + narrow(file));
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  // The null pixels drop those given at run time, so the file counts again.
  replace(*s->core, name, detail::image_entry{file, nullptr, 0});
  return true;
}

bool point_image(skin_handle skin, const std::wstring& name, const std::wstring& target) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s) return false;
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  auto it = s->core->images.find(target);
  if (it == s->core->images.end()) {
    log_error("point_image--->" + narrow(name) + " cannot show " + narrow(target) + ": the skin has no such image");
    return false;
  }
  // The entry is handed over as a copy, so a later change of the target does not reach this name.
  // A name pointed at itself succeeds without a redraw.
  if (name != target) replace(*s->core, name, it->second);
  return true;
}

bool image_pixels(skin_handle skin, const std::wstring& name, pixel_image& out) {
  const image_source source = find_image(skin, name);
  // Pixels given at run time win; the file is read only without them.
  if (source.pixels) {
    out = *source.pixels;
    return true;
  }
  std::string error = "the skin has no such image";
  if (!source.file.empty() && read_png(platform::to_path(source.file), out, error)) return true;
  log_error("image_pixels--->no pixels of the image " + narrow(name) + ": " + error);
  return false;
}

bool set_image_pixels(skin_handle skin, const std::wstring& name, pixel_image pixels) {
  std::shared_ptr<detail::loaded_skin> s = detail::find_skin(skin);
  if (!s || !pixels.valid()) {
    log_error("set_image_pixels--->the image " + narrow(name) + " is not changed: no skin or no valid pixels");
    return false;
  }
  auto shared = std::make_shared<const pixel_image>(std::move(pixels));
  std::lock_guard<std::recursive_mutex> lock(s->core->mutex);
  auto it = s->core->images.find(name);
  // The file name stays beside the pixels, though image_pixels does not read it while they are
  // there.
  replace(*s->core, name, detail::image_entry{it == s->core->images.end() ? L"" : it->second.file, shared, 0});
  return true;
}

}  // namespace platform::skin
