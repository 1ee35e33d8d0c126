// The about box and the colour window on the headless back end with the
// program's skins: their buttons and radios, the pictures the colour window
// changes, and the names it refuses.
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/about_dlg.h"
#include "client/ui/dialogs/color_wnd.h"
#include "platform/skin/presenter.h"
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/program_skin_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::dialog;

using ProgramSkin = qel_test::program_skin_ui;
using qel_test::program_skin;

using AboutDialog = ProgramSkin;

// Covers both ways to run the box. Shown modeless, its three buttons just hide it and the window
// lives on; run by do_modal, the same buttons end it, with IDOK for about_queding and IDCANCEL for
// the other two.
TEST_F(AboutDialog, ModelessItsButtonsHideItAndModalTheyAnswer) {
  platform::ui::window parent;
  ASSERT_TRUE(parent.create_frame(L"parent"));
  CAboutDlg about;
  // An id other than CAboutDlg::IDD is refused, and the refusal leaves the object fit for the
  // Create that follows.
  EXPECT_FALSE(about.Create(112, &parent));
  ASSERT_TRUE(about.Create(CAboutDlg::IDD, &parent));
  EXPECT_EQ(&parent, about.owner());
  EXPECT_FALSE(about.visible());
  for (const wchar_t* button : {L"about_queding", L"about_quxiao", L"about_close"}) {
    about.show(true);
    click(GetPluginByName(about.handle(), button));
    EXPECT_FALSE(about.visible()) << button;
    EXPECT_TRUE(platform::ui::is_window(about.handle())) << button;
  }
  about.destroy();

  const std::vector<std::pair<const wchar_t*, int>> answers = {
      {L"about_queding", platform::ui::IDOK}, {L"about_quxiao", platform::ui::IDCANCEL},
      {L"about_close", platform::ui::IDCANCEL}};
  for (const auto& [button, result] : answers) {
    CAboutDlg modal;
    // Queued before do_modal, which does not return until the box has ended. The capture makes a
    // copy of its own, as C++17 lambdas cannot capture a structured binding by name.
    ui().push_modal_answer([button = button](dialog& d) { click(GetPluginByName(d.handle(), button)); });
    EXPECT_EQ(result, modal.do_modal()) << button;
  }
}

TEST_F(AboutDialog, WithoutItsSkinWindowTheFailureIsLogged) {
  // The program's skin gives way to a test skin on which the box cannot attach. Create still
  // returns true, so the log line is the sign of the failure.
  ReleaseStyle(skin);
  load(qel_test::test_skin_config());
  CAboutDlg about;
  EXPECT_TRUE(about.Create(CAboutDlg::IDD, nullptr));
  EXPECT_NE(std::string::npos, qel_test::log_text().find("CAboutDlg::OnCreate--->about_window1"));
}

class ColourWindow : public ProgramSkin {
 protected:
  void SetUp() override {
    ProgramSkin::SetUp();
    ASSERT_TRUE(main_window.create_frame(L"main"));
    ASSERT_EQ(1, WindowManager_Attach(skin, main_window.handle(), L"MainFrame_Window"));
    ASSERT_TRUE(colours.Create());
  }
  void TearDown() override {
    colours.destroy();
    main_window.destroy();
    ProgramSkin::TearDown();
  }
  control main_root() { return GetPluginByName(main_window.handle(), L"MainFrame_Window"); }
  control in_colours(const std::wstring& name) { return GetPluginByName(colours.handle(), name.c_str()); }
  pixel_image centre() {
    pixel_image out;
    EXPECT_TRUE(image_pixels(skin, L"main_center", out));
    return out;
  }

  // Declared before colours, which takes its address: members are built in this order and
  // destroyed in reverse, so the flag outlives the window that writes to it.
  int outside_press = 0;
  platform::ui::window main_window;
  CColorWnd colours{&outside_press};
};

TEST_F(ColourWindow, AnImageRadioGivesTheMainWindowThatPicture) {
  EXPECT_EQ(image_file(skin, L"main_window_image0"), image_file(skin, L"MainFrame_Window_Image"));
  click(in_colours(L"color_image_3"));
  EXPECT_EQ(1, in_colours(L"color_image_3").check());
  EXPECT_EQ(image_file(skin, L"main_window_image3"), image_file(skin, L"MainFrame_Window_Image"));
  // The control keeps its image name; what changed is the file behind that name.
  EXPECT_EQ(L"MainFrame_Window_Image", main_root().props().image);
  EXPECT_GT(main_root().props().redraws, 0);

  // Any case names the picture; other names change nothing.
  EXPECT_EQ(0, colours.choose_image(L"COLOR_IMAGE_7"));
  EXPECT_EQ(image_file(skin, L"main_window_image7"), image_file(skin, L"MainFrame_Window_Image"));
  // The range is 0 to 8 and the number has one spelling: 9 is past the end, and a missing number,
  // a leading zero, a trailing letter or a missing prefix is refused too.
  for (const wchar_t* name : {L"color_image_9", L"color_image_", L"color_image_03", L"color_image_3x", L"image_3"}) {
    EXPECT_EQ(-1, colours.choose_image(name)) << name;
  }
  EXPECT_EQ(image_file(skin, L"main_window_image7"), image_file(skin, L"MainFrame_Window_Image"));
}

TEST_F(ColourWindow, AColourRadioPaintsTheCentreKeepingItsTransparentPixels) {
  const pixel_image before = centre();
  ASSERT_TRUE(before.valid());
  click(in_colours(L"color_tab_color"));
  EXPECT_EQ(1, Plugin_IsVisible(in_colours(L"color_radio_5")));
  click(in_colours(L"color_radio_5"));  // 0x6c4b0b: red 0x0b, green 0x4b, blue 0x6c
  const pixel_image after = centre();
  ASSERT_EQ(before.bgra.size(), after.bgra.size());
  int opaque = 0, transparent = 0;
  // Four bytes a pixel in the order blue, green, red, alpha, so at + 3 is the alpha that picks the
  // branch.
  for (std::size_t at = 0; at < after.bgra.size(); at += 4) {
    if (before.bgra[at + 3] == 0) {
      ++transparent;
      EXPECT_EQ(0, std::memcmp(&before.bgra[at], &after.bgra[at], 4)) << at;
    } else {
      ++opaque;
      EXPECT_EQ((std::vector<int>{0x6c, 0x4b, 0x0b, before.bgra[at + 3]}),
                (std::vector<int>{after.bgra[at], after.bgra[at + 1], after.bgra[at + 2], after.bgra[at + 3]}))
          << at;
    }
  }
  // Both kinds must occur, or one branch above would have checked nothing.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(transparent, 0);
  EXPECT_GT(main_root().props().redraws, 0);
  EXPECT_EQ(0, colours.choose_colour(L"color_radio_83"));
  // The blue byte of the middle pixel. For a picture 10 wide and 6 high that is row 3, column 5: 4
  // * (10 * 3 + 5) = 140.
  EXPECT_EQ(0xc6, centre().bgra[4 * (before.width * (before.height / 2) + before.width / 2)]);
}

TEST_F(ColourWindow, ColourNamesOutsideTheTableChangeNothing) {
  const pixel_image before = centre();
  // 84 is one past the last colour, 83. The others are forms a lenient number parser might let
  // through: no digits, a sign, a trailing letter, a blank, leading zeros, 200 digits that
  // overflow an integer; the last has the prefix of the pictures.
  for (const std::wstring& name : {std::wstring(L"color_radio_84"), std::wstring(L"color_radio_"),
                                   std::wstring(L"color_radio_-1"), std::wstring(L"color_radio_1x"),
                                   std::wstring(L"color_radio_ 5"), std::wstring(L"color_radio_0084"),
                                   L"color_radio_" + std::wstring(200, L'9'), std::wstring(L"color_image_5")}) {
    EXPECT_EQ(-1, colours.choose_colour(name)) << name;
  }
  EXPECT_EQ(before.bgra, centre().bgra);
  EXPECT_EQ(0, main_root().props().redraws);
}

TEST_F(ColourWindow, APressOutsideTheWindowSetsTheFramesFlag) {
  colours.move(platform::ui::rect{100, 100, 436, 360});
  // 150,150 lies within the rectangle and leaves the flag at 0; 20,20 lies above and to the left
  // of it and sets the flag to 1.
  ui().pointer(colours, platform::ui::pointer_action::left_down, platform::ui::point{150, 150});
  EXPECT_EQ(0, outside_press);
  ui().pointer(colours, platform::ui::pointer_action::left_down, platform::ui::point{20, 20});
  EXPECT_EQ(1, outside_press);
}

TEST_F(ColourWindow, BothSkinsHoldEveryNameOfTheWindow) {
  for (const char* name : {"VelmoraSkin", "Skin_EN"}) {
    // The window goes before the skin it is attached to, and is created again once the next skin
    // is loaded.
    colours.destroy();
    ReleaseStyle(skin);
    load(program_skin(name));
    ASSERT_TRUE(colours.Create());
    std::vector<std::wstring> names = {L"color_tab_image", L"color_tab_color"};
    for (int n = 0; n <= 8; ++n) names.push_back(L"color_image_" + std::to_wstring(n));
    for (int n = 0; n < 84; ++n) names.push_back(L"color_radio_" + std::to_wstring(n));
    for (const std::wstring& control_name : names) EXPECT_TRUE(in_colours(control_name)) << name << " " << control_name;
    EXPECT_FALSE(in_colours(L"color_radio_84")) << name;
    for (int n = 0; n <= 8; ++n) {
      EXPECT_FALSE(image_file(skin, L"main_window_image" + std::to_wstring(n)).empty()) << name << n;
    }
    EXPECT_FALSE(image_file(skin, L"MainFrame_Window_Image").empty()) << name;
    EXPECT_TRUE(centre().valid()) << name;

    // Local to the pass, so it is destroyed before the next pass releases the skin.
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::IDD, nullptr));
    for (const wchar_t* control_name : {L"about_close", L"about_queding", L"about_quxiao"}) {
      EXPECT_TRUE(GetPluginByName(about.handle(), control_name)) << name;
    }
  }
}

}  // namespace
