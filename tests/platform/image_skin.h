// A skin written into a temp folder for the image tests: PNG pictures made
// from pixels, and a window "image_window" (200 x 150) whose own background
// is the image "backdrop", with a picture "image_still" showing "stamp", a
// panel "image_center" whose background is "center", and a label that shows
// nothing.
//
// Thread safety: test threads only.
#pragma once

#include "platform/skin/pixels.h"

#include <boost/filesystem/path.hpp>
#include <cstdint>

namespace qel_test {

// A picture of one colour; fully transparent in its top left quarter when
// with_hole is set.
platform::skin::pixel_image solid_pixels(int width, int height, std::uint8_t red, std::uint8_t green,
                                         std::uint8_t blue, bool with_hole = false);

// Writes pixels as a PNG file; false when libpng refuses.
bool write_png(const boost::filesystem::path& file, const platform::skin::pixel_image& pixels);

// Writes the skin into folder and gives its config.xml. backdrop is red,
// stamp green, center grey with a transparent quarter; "blue" is a blue
// picture no control shows.
boost::filesystem::path write_image_skin(const boost::filesystem::path& folder);

}  // namespace qel_test
