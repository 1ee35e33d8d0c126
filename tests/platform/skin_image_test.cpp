// Image resources without a display: a name given a new file, pointed at
// another picture or given new pixels redraws the controls showing it, in
// every window of the skin, and no others; pixels read from PNG files.
#include "platform/skin/presenter.h"
#include "platform/skin/toolkit.h"
#include "tests/platform/image_skin.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::skin;

// Two windows share one skin here, so a test can check that a change to an image name reaches the
// controls of both.
class SkinImages : public qel_test::headless_ui {
 protected:
  void SetUp() override {
    folder = qel_test::fresh_dir("image_skin");
    skin = LoadStyleW(qel_test::write_image_skin(folder).wstring().c_str());
    // A failed assertion here skips the test body but not TearDown, which then runs with skin
    // still 0.
    ASSERT_NE(0u, skin);
    for (auto* w : {&first, &second}) {
      ASSERT_TRUE(w->create_frame(L"images"));
      ASSERT_EQ(1, WindowManager_Attach(skin, w->handle(), L"image_window"));
    }
  }
  void TearDown() override {
    first.destroy();
    second.destroy();
    ReleaseStyle(skin);
  }
  // A running total since the control was made, not the redraws since the last check, so expected
  // counts grow through a test.
  int redraws(platform::ui::window& w, const wchar_t* name) {
    return GetPluginByName(w.handle(), name).props().redraws;
  }
  std::wstring file(const char* name) { return (folder / name).wstring(); }

  boost::filesystem::path folder;
  skin_handle skin = 0;
  platform::ui::window first, second;
};

TEST_F(SkinImages, TheSkinFileNamesWhatAControlShows) {
  // The skin window is itself a control and shows an image of its own, which is why later tests
  // count its redraws too.
  EXPECT_EQ(L"backdrop", GetPluginByName(first.handle(), L"image_window").props().image);
  EXPECT_EQ(L"stamp", GetPluginByName(first.handle(), L"image_still").props().image);
  EXPECT_EQ(L"", GetPluginByName(first.handle(), L"image_label").props().image);
  EXPECT_EQ(file("stamp.png"), image_file(skin, L"stamp"));
}

TEST_F(SkinImages, ANewFileRedrawsEveryControlShowingTheName) {
  // Only growth of the version is checked, not a particular number.
  const unsigned before = find_image(skin, L"stamp").version;
  ASSERT_TRUE(add_image(skin, L"stamp", file("blue.png")));
  EXPECT_EQ(file("blue.png"), image_file(skin, L"stamp"));
  EXPECT_GT(find_image(skin, L"stamp").version, before);
  for (auto* w : {&first, &second}) {
    EXPECT_EQ(1, redraws(*w, L"image_still"));
    EXPECT_EQ(0, redraws(*w, L"image_window"));
    EXPECT_EQ(0, redraws(*w, L"image_label"));
  }
  // A control shown the name at run time is redrawn as well.
  GetPluginByName(first.handle(), L"image_label").show_image(L"stamp", 10, 10);
  // The label stood at 0 before it was shown the name, so its count of 1 below comes from this
  // call alone, while image_still goes from 1 to 2.
  ASSERT_TRUE(add_image(skin, L"stamp", file("stamp.png")));
  EXPECT_EQ(1, redraws(first, L"image_label"));
  EXPECT_EQ(2, redraws(first, L"image_still"));

  // A missing file changes nothing.
  EXPECT_FALSE(add_image(skin, L"stamp", file("none.png")));
  EXPECT_EQ(file("stamp.png"), image_file(skin, L"stamp"));
  EXPECT_EQ(2, redraws(first, L"image_still"));
}

TEST_F(SkinImages, PointingANameAtAnotherPicture) {
  ASSERT_TRUE(point_image(skin, L"backdrop", L"blue"));
  EXPECT_EQ(file("blue.png"), image_file(skin, L"backdrop"));
  EXPECT_EQ(1, redraws(first, L"image_window"));
  EXPECT_EQ(1, redraws(second, L"image_window"));
  EXPECT_EQ(0, redraws(first, L"image_still"));

  // An unknown target leaves the name on the picture it had, and nothing is redrawn.
  EXPECT_FALSE(point_image(skin, L"backdrop", L"no_such_image"));
  EXPECT_EQ(file("blue.png"), image_file(skin, L"backdrop"));
  EXPECT_EQ(1, redraws(first, L"image_window"));
  EXPECT_FALSE(point_image(0, L"backdrop", L"blue"));

  // A name pointed at pixels shows those pixels.
  ASSERT_TRUE(set_image_pixels(skin, L"blue", qel_test::solid_pixels(2, 2, 1, 2, 3)));
  // The name blue has both a file and pixels given to it by now. The pixels win, so stamp reads
  // back as the 2 by 2 block and not as blue.png.
  ASSERT_TRUE(point_image(skin, L"stamp", L"blue"));
  pixel_image seen;
  ASSERT_TRUE(image_pixels(skin, L"stamp", seen));
  EXPECT_EQ(qel_test::solid_pixels(2, 2, 1, 2, 3).bgra, seen.bgra);
}

TEST_F(SkinImages, PixelsReadFromTheFileAndGivenBack) {
  pixel_image center;
  ASSERT_TRUE(image_pixels(skin, L"center", center));
  EXPECT_EQ(qel_test::solid_pixels(40, 40, 128, 128, 128, true).bgra, center.bgra);
  // Each pixel takes four bytes in the order blue, green, red, alpha, so index 3 is the alpha of
  // the top left pixel.
  EXPECT_EQ(0, center.bgra[3]);  // the transparent quarter survives the file

  // Rows run from the top: row 39 of a 40 pixel wide image starts at byte 4 * 39 * 40 = 6240, and
  // 2 more reaches red.
  center.bgra[4 * 39 * 40 + 2] = 7;  // red of the bottom left pixel
  ASSERT_TRUE(set_image_pixels(skin, L"center", center));
  EXPECT_EQ(1, redraws(first, L"image_center"));
  EXPECT_EQ(0, redraws(first, L"image_window"));
  pixel_image again;
  ASSERT_TRUE(image_pixels(skin, L"center", again));
  EXPECT_EQ(center.bgra, again.bgra);
  // Giving pixels does not change which file the name reports.
  EXPECT_EQ(file("center.png"), image_file(skin, L"center"));

  // A new file replaces the pixels given before.
  ASSERT_TRUE(add_image(skin, L"center", file("blue.png")));
  ASSERT_TRUE(image_pixels(skin, L"center", again));
  // The width tells the two pictures apart: center was 40 wide, blue.png is 16.
  EXPECT_EQ(16, again.width);
}

TEST_F(SkinImages, BadPixelsAndUnreadableFilesAreRefused) {
  pixel_image short_buffer = qel_test::solid_pixels(4, 4, 0, 0, 0);
  // A 4 by 4 image needs 64 bytes; this leaves 63, so the buffer no longer agrees with its size.
  short_buffer.bgra.pop_back();
  EXPECT_FALSE(set_image_pixels(skin, L"center", short_buffer));
  EXPECT_FALSE(set_image_pixels(skin, L"center", pixel_image{}));
  EXPECT_FALSE(set_image_pixels(0, L"center", qel_test::solid_pixels(4, 4, 0, 0, 0)));
  EXPECT_EQ(0, redraws(first, L"image_center"));

  pixel_image out;
  EXPECT_FALSE(image_pixels(skin, L"no_such_image", out));
  qel_test::write_file(folder / "fake.png", "not a picture at all");
  // Adding succeeds although the content is no picture; the failure shows only when the pixels are
  // asked for.
  ASSERT_TRUE(add_image(skin, L"fake", file("fake.png")));
  EXPECT_FALSE(image_pixels(skin, L"fake", out));
  EXPECT_NE(std::string::npos, qel_test::log_text().find("image_pixels--->no pixels of the image fake"));
  EXPECT_FALSE(out.valid());
}

}  // namespace
