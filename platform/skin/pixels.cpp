/*
 * Decodes a PNG through libpng's simplified interface into a local image, which replaces the
 * caller's only when everything succeeded.
 */
#include "platform/skin/pixels.h"

#include <png.h>

#include <cstring>

namespace platform::skin {
namespace {

// At this limit a picture takes 16384 x 16384 x 4 = 1,073,741,824 bytes, which still fits the
// 32-bit size computation.
constexpr png_uint_32 max_side = 16384;

}  // namespace

bool read_png(const boost::filesystem::path& file, pixel_image& out, std::string& error) {
  png_image image;
  // libpng expects the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
    error = file.string() + ": " + image.message;
    return false;
  }
  // A damaged header may claim a size no skin picture has.
  if (image.width > max_side || image.height > max_side) {
    error = file.string() + ": the picture is larger than " + std::to_string(max_side) + " pixels a side";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  pixel_image read;
  read.width = static_cast<int>(image.width);
  read.height = static_cast<int>(image.height);
  read.bgra.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, as valid() expects.
  if (!png_image_finish_read(&image, nullptr, read.bgra.data(), 0, nullptr) || !read.valid()) {
    error = file.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  out = std::move(read);
  return true;
}

}  // namespace platform::skin
