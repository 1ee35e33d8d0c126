// The about box and the colour window as real windows in both skins: shown,
// photographed, answered by real clicks; a real colour and picture choice
// reach the main window's pictures, and the recoloured centre shows on the
// main window's start page.
#include "client/ui/dialogs/about_dlg.h"
#include "client/ui/dialogs/color_wnd.h"
#include "platform/skin/presenter.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/skinned_ui.h"

#include <boost/filesystem/path.hpp>
#include <wx/colour.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;

// Drives the about box and the colour window through real clicks, once per skin, and checks the
// state and the pixels they leave behind. Each pass loads a skin, opens its windows and starts a
// script of conditions and actions. It then runs the event loop until the last step quits it, and
// makes its final checks after that. The helpers turn a control's name into its native window and
// hold a click back until it would land. Each pass destroys its windows before it drops the skin,
// so the next skin starts with none of them left.
class AboutColourGui : public qel_test::skinned_ui {
 protected:
  void load(const char* skin_name) {
    ASSERT_TRUE(use_skin(boost::filesystem::path(QEL_PROGRAM_SKINS) / skin_name / "config.xml"));
  }
  wxWindow* native(platform::ui::window& w, const wchar_t* name) {
    return presenter->native(GetPluginByName(w.handle(), name));
  }
  // The window is mapped and the control on the screen where wxWidgets put
  // it: a click there hits it.
  bool clickable(platform::ui::window& w, const wchar_t* name) {
    wxWindow* target = native(w, name);
    return qel_test::on_screen(platform::ui::wx_backend::native(w.handle())) && qel_test::on_screen(target) &&
           qel_test::placed(target);
  }
};

TEST_F(AboutColourGui, TheAboutBoxShowsAndItsOkHidesIt) {
  for (const char* skin_name : {"VelmoraSkin", "Skin_EN"}) {
    load(skin_name);
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::IDD, nullptr));
    about.centre();
    about.show(true);
    // The steps keep references to the dialog, so the script is declared after it and is destroyed
    // first.
    qel_test::gui_script script;
    script
        .when([&] { return clickable(about, L"about_queding"); },
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(about.handle()),
                                                      QEL_SCREENSHOT_DIR, std::string("about_") + skin_name));
                qel_test::click_on(native(about, L"about_queding"));
              })
        .when([&] { return !about.visible(); }, [&] { app().quit(0); });
    // Must come before run, which blocks until the last step calls quit.
    script.start();
    app().run();
    EXPECT_FALSE(about.visible()) << skin_name;
    // The script waited only for the box to hide, so this is the separate proof that the dialog
    // was also ended.
    EXPECT_TRUE(about.ended()) << skin_name;
    about.destroy();
    drop_skin();
  }
}

TEST_F(AboutColourGui, RealChoicesRecolourAndRepaintTheMainWindow) {
  for (const char* skin_name : {"VelmoraSkin", "Skin_EN"}) {
    load(skin_name);
    platform::ui::window main_window;
    ASSERT_TRUE(main_window.create_frame(L"main", true));
    ASSERT_EQ(1, WindowManager_Attach(skin, main_window.handle(), L"MainFrame_Window"));
    main_window.move(platform::ui::rect{0, 0, 801, 539});
    main_window.show(true);
    CColorWnd colours;
    ASSERT_TRUE(colours.Create());
    // With its left edge at 420 and its top at 200, this window stays clear of the strip at x 300,
    // y 112 to 122, which is later read from the screen.
    colours.move(platform::ui::rect{420, 200, 756, 460});
    colours.show(true);
    pixel_image before;
    // Taken before any click, as the reference for the transparency check at the end.
    ASSERT_TRUE(image_pixels(skin, L"main_center", before));
    std::vector<wxColour> centre_seen;
    // Allows 8 steps per channel, so green passes from 0x94 to 0xa4. The exact values are checked
    // on the image itself after the loop.
    auto near_colour = [](const wxColour& c) {
      return std::abs(c.Red() - 0x00) <= 8 && std::abs(c.Green() - 0x9c) <= 8 && std::abs(c.Blue() - 0x8f) <= 8;
    };

    const std::string suffix = std::string("_") + skin_name;
    qel_test::gui_script script;
    script
        .when([&] { return clickable(colours, L"color_image_4"); },
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(colours.handle()),
                                                      QEL_SCREENSHOT_DIR, "colour_pictures" + suffix));
                qel_test::click_on(native(colours, L"color_image_4"));
              })
        .when([&] {
                // The picture has arrived once both names lead to the same file; only then does
                // the script change to the colour tab.
                return image_file(skin, L"MainFrame_Window_Image") == image_file(skin, L"main_window_image4") &&
                       clickable(colours, L"color_tab_color");
              },
              [&] { qel_test::click_on(native(colours, L"color_tab_color")); })
        .when([&] { return clickable(colours, L"color_radio_40"); },
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(colours.handle()),
                                                      QEL_SCREENSHOT_DIR, "colour_colours" + suffix));
                qel_test::click_on(native(colours, L"color_radio_40"));
              })
        // The start page shows "main_center": the strip between its tabs and
        // its list takes the colour on the screen.
        .when(
            [&] {
              wxWindow* shown = platform::ui::wx_backend::native(main_window.handle());
              // Emptied on every poll, so after the loop it holds just the last eleven readings,
              // which the failure message prints.
              centre_seen.clear();
              for (int y = 112; y <= 122; ++y) centre_seen.push_back(qel_test::screen_colour(shown, wxPoint(300, y)));
              return std::any_of(centre_seen.begin(), centre_seen.end(), near_colour);
            },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(main_window.handle()),
                                                    QEL_SCREENSHOT_DIR, "colour_main_window" + suffix));
              app().quit(0);
            });
    script.start();
    app().run();

    EXPECT_EQ(image_file(skin, L"main_window_image4"), image_file(skin, L"MainFrame_Window_Image")) << skin_name;
    // The control keeps its image name; the choice changed the file behind that name.
    EXPECT_EQ(L"MainFrame_Window_Image", GetPluginByName(main_window.handle(), L"MainFrame_Window").props().image);
    pixel_image after;
    ASSERT_TRUE(image_pixels(skin, L"main_center", after));
    // Byte offset of the centre pixel at four bytes a pixel. An image 10 wide and 6 high gives 4 *
    // (10 * 3 + 5) = 140.
    const std::size_t middle = 4 * (after.width * (after.height / 2) + after.width / 2);
    // Colour 40 is 0x8f9c00: blue 0x8f, green 0x9c, red 0x00.
    EXPECT_EQ(0x8f, after.bgra[middle]) << skin_name;
    EXPECT_EQ(0x9c, after.bgra[middle + 1]) << skin_name;
    EXPECT_EQ(0x00, after.bgra[middle + 2]) << skin_name;
    EXPECT_EQ(before.bgra[3], after.bgra[3]) << skin_name;  // a corner stays transparent
    std::string seen;
    for (const wxColour& c : centre_seen) seen += c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + " ";
    // Repeats the script's last condition, so a loop that ended in another way fails here and
    // lists the colours seen.
    EXPECT_TRUE(std::any_of(centre_seen.begin(), centre_seen.end(), near_colour)) << skin_name << ": " << seen;
    colours.destroy();
    main_window.destroy();
    drop_skin();
  }
}

}  // namespace
