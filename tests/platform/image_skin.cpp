/*
 * Builds a small skin on disk for tests to load. Flat pictures are made in memory as BGRA pixels
 * and saved through libpng's simplified API, then a config gives each picture a name and a layout
 * refers to those names. Everything lands in one folder, because the config names its files
 * without a path.
 */
#include "tests/platform/image_skin.h"

#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <png.h>

#include <cstring>

namespace qel_test {

platform::skin::pixel_image solid_pixels(int width, int height, std::uint8_t red, std::uint8_t green,
                                         std::uint8_t blue, bool with_hole) {
  platform::skin::pixel_image out;
  out.width = width;
  out.height = height;
  // Four bytes a pixel with no padding between rows: 20 x 15 takes 1200 bytes. The cast comes
  // first so that the product is not computed in int.
  out.bgra.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* at = &out.bgra[(static_cast<std::size_t>(y) * width + x) * 4];
      // Halves round down: a 40 x 40 picture has its hole at 0 to 19 both ways, a 5 x 5 one at 0
      // to 1.
      const bool hole = with_hole && x < width / 2 && y < height / 2;
      at[0] = blue;
      at[1] = green;
      at[2] = red;
      // Only alpha changes; the colour bytes stay under the hole, as this PNG format keeps colour
      // and alpha separate.
      at[3] = hole ? 0 : 255;
    }
  }
  return out;
}

bool write_png(const boost::filesystem::path& file, const platform::skin::pixel_image& pixels) {
  png_image image;
  // libpng needs its opaque pointer null before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_BGRA;
  // The second 0 is the row stride, which libpng then takes as width x 4, matching the packed
  // rows.
  return png_image_write_to_file(&image, file.string().c_str(), 0, pixels.bgra.data(), 0, nullptr) != 0;
}

boost::filesystem::path write_image_skin(const boost::filesystem::path& folder) {
  boost::filesystem::create_directories(folder);
  write_png(folder / "backdrop.png", solid_pixels(20, 15, 200, 0, 0));
  write_png(folder / "stamp.png", solid_pixels(16, 16, 0, 160, 0));
  write_png(folder / "center.png", solid_pixels(40, 40, 128, 128, 128, true));
  write_png(folder / "blue.png", solid_pixels(16, 16, 0, 0, 220));
  write_file(folder / "config.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<skin>
  <xrc file="images.xrc"/>
  <image name="backdrop" file="backdrop.png"/>
  <image name="stamp" file="stamp.png"/>
  <image name="center" file="center.png"/>
  <image name="blue" file="blue.png"/>
</skin>
)");
  // Each skinimage text must equal an image name in config.xml. The backdrop, 20 x 15, is a tenth
  // of the window each way.
  write_file(folder / "images.xrc", R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="image_window">
    <size>200,150</size>
    <skinimage>backdrop</skinimage>
    <object class="wxStaticBitmap" name="image_still">
      <pos>10,10</pos><size>16,16</size>
      <skinimage>stamp</skinimage>
    </object>
    <object class="wxPanel" name="image_center">
      <pos>100,60</pos><size>80,80</size>
      <skinimage>center</skinimage>
    </object>
    <object class="wxStaticText" name="image_label">
      <pos>10,40</pos><size>80,20</size>
      <label>text</label>
    </object>
  </object>
</resource>
)");
  return folder / "config.xml";
}

}  // namespace qel_test
