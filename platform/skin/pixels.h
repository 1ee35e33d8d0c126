// An image's pixels as the skin toolkit keeps them, and the PNG reader that
// gives them. Rows run top to bottom, 4 bytes a pixel: blue, green, red,
// alpha (0 fully transparent; straight, not premultiplied).
//
// Thread safety: plain values; read_png from any thread.
#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::skin {

struct pixel_image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;
  // A size above zero whose buffer holds exactly its pixels.
  bool valid() const {
    return width > 0 && height > 0 && bgra.size() == static_cast<std::size_t>(width) * height * 4;
  }
};

// Reads a PNG file (any of its colour types); false with error's text when
// the file is missing, not a PNG or damaged.
bool read_png(const boost::filesystem::path& file, pixel_image& out, std::string& error);

}  // namespace platform::skin
