// Image resources on real windows: a window draws its own background from an
// image, and a new file, a pointed name or new pixels show at once in every
// control that draws the image.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/platform/image_skin.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/image.h>
#include <wx/statbmp.h>

// Colours print as their name ("rgb(200, 0, 0)") when a check fails.
void PrintTo(const wxColour& c, std::ostream* out) { *out << c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString(); }

namespace {

using namespace platform::skin;

using ImageGui = qel_test::wx_ui;

// The colour at the middle of a picture control's bitmap.
wxColour bitmap_colour(wxWindow* w) {
  auto* still = dynamic_cast<wxStaticBitmap*>(w);
  if (!still || !still->GetBitmap().IsOk()) return wxColour();
  const wxImage image = still->GetBitmap().ConvertToImage();
  const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(ImageGui, ChangedImagesShowInTheControlsDrawingThem) {
  const auto folder = qel_test::fresh_dir("image_gui_skin");
  const skin_handle skin = LoadStyleW(qel_test::write_image_skin(folder).wstring().c_str());
  ASSERT_NE(0u, skin);
  platform::ui::window frame;
  ASSERT_TRUE(frame.create_frame(L"images"));
  ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"image_window"));
  frame.move(platform::ui::rect{40, 40, 240, 190});
  frame.show(true);
  wxWindow* root = presenter->native(GetPluginByName(frame.handle(), L"image_window"));
  wxWindow* still = presenter->native(GetPluginByName(frame.handle(), L"image_still"));
  wxWindow* center = presenter->native(GetPluginByName(frame.handle(), L"image_center"));
  ASSERT_TRUE(root && still && center);

  // Points of the window's background and of the panel's two kinds of pixels.
  const wxPoint background(50, 120), opaque(70, 70), hole(10, 10);
  const wxColour red(200, 0, 0), blue(0, 0, 220), recolour(0xF0, 0xC0, 0x10);
  wxColour first_background, first_still, pointed_background, new_still, recoloured, through_hole;
  pixel_image pixels;
  qel_test::gui_script script;
  // The screen is read once it shows the window drawn, and again once it
  // shows the new background and pixels: a loaded machine draws late.
  script
      .when([&] { return qel_test::on_screen(root) && qel_test::screen_colour(root, background) == red; },
            [&] {
              first_background = qel_test::screen_colour(root, background);
              first_still = bitmap_colour(still);
              EXPECT_TRUE(qel_test::save_screenshot(root, QEL_SCREENSHOT_DIR, "images_before"));
              ASSERT_TRUE(add_image(skin, L"stamp", (folder / "blue.png").wstring()));
              ASSERT_TRUE(point_image(skin, L"backdrop", L"blue"));
              ASSERT_TRUE(image_pixels(skin, L"center", pixels));
              for (std::size_t i = 0; i < pixels.bgra.size(); i += 4) {
                if (pixels.bgra[i + 3] == 0) continue;
                pixels.bgra[i] = 0x10;      // blue
                pixels.bgra[i + 1] = 0xC0;  // green
                pixels.bgra[i + 2] = 0xF0;  // red
              }
              ASSERT_TRUE(set_image_pixels(skin, L"center", pixels));
            })
      .when([&] {
              return qel_test::screen_colour(root, background) == blue &&
                     qel_test::screen_colour(center, opaque) == recolour;
            },
            [&] {
              pointed_background = qel_test::screen_colour(root, background);
              new_still = bitmap_colour(still);
              recoloured = qel_test::screen_colour(center, opaque);
              through_hole = qel_test::screen_colour(center, hole);
              EXPECT_TRUE(qel_test::save_screenshot(root, QEL_SCREENSHOT_DIR, "images_after"));
              app().quit(0);
            });
  script.start();
  app().run();

  EXPECT_EQ(red, first_background);
  EXPECT_EQ(wxColour(0, 160, 0), first_still);
  EXPECT_EQ(blue, pointed_background);
  EXPECT_EQ(blue, new_still);
  EXPECT_EQ(recolour, recoloured);
  // The transparent quarter shows what lies under the panel's picture.
  EXPECT_NE(recolour, through_hole);
  EXPECT_NE(wxColour(128, 128, 128), through_hole);
  frame.destroy();
  ReleaseStyle(skin);
}

}  // namespace
