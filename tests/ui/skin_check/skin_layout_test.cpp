// Both program skins' main window laid out for a maximised screen: the
// caption and the status line across it, the page area between them, the
// right-hand panel at the right edge, each list's scroll bar at its right
// edge, nothing outside its parent; and back at 801 x 539 (also from the
// compact window's 360 x 202) every control where it was.
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::rect;

std::string text(const std::wstring& name) { return std::string(name.begin(), name.end()); }

class ProgramSkinLayout : public qel_test::headless_ui, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    skin = platform::skin::LoadStyleW((fs::path(QEL_PROGRAM_SKINS) / GetParam() / "config.xml").wstring().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"main"));
    ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"MainFrame_Window"));
    root = named(L"MainFrame_Window");
  }
  void TearDown() override {
    frame.destroy();
    platform::skin::ReleaseStyle(skin);
  }
  control named(const wchar_t* name) { return platform::skin::GetPluginByName(frame.handle(), name); }

  // Every control's place (hidden ones too), by name.
  std::map<std::wstring, rect> places() {
    std::map<std::wstring, rect> out;
    collect(root, out);
    return out;
  }
  static void collect(control c, std::map<std::wstring, rect>& out) {
    for (; c; c = c.next_sibling()) {
      out[c.name()] = c.get_rect();
      collect(c.first_child(), out);
    }
  }
  // Each control inside its parent (a list's items scroll, so not those);
  // each list beside its scroll bar, of its height.
  void expect_within(control parent) {
    const rect room = parent.props().bounds;
    for (control c = parent.first_child(); c; c = c.next_sibling()) {
      const rect at = c.props().bounds;
      EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= room.width() && at.bottom <= room.height())
          << text(c.name()) << " outside " << text(parent.name());
      const std::wstring bar_name = c.props().scrollbar;
      if (!bar_name.empty()) {
        const control bar = named(bar_name.c_str());
        EXPECT_EQ(at.right + 2, bar.get_rect().left - c.get_rect().left + at.left) << text(bar_name);
        EXPECT_EQ(c.get_rect().bottom, bar.get_rect().bottom) << text(bar_name);
      }
      if (c.kind() != L"wxScrolledWindow") expect_within(c);
    }
  }

  platform::skin::skin_handle skin = 0;
  platform::ui::window frame;
  control root;
};

TEST_P(ProgramSkinLayout, FillsTheScreenAndComesBackExactly) {
  const auto designed = places();
  root.set_size(1280, 1024);
  EXPECT_EQ((rect{0, 0, 1280, 82}), named(L"main_caption").get_rect());
  EXPECT_EQ(1276, named(L"sys_close").get_rect().right);
  EXPECT_EQ(1263, named(L"button_search").get_rect().right);
  EXPECT_EQ((rect{0, 82, 1280, 1002}), named(L"main_tabpage_layout").get_rect());
  EXPECT_EQ((rect{0, 1002, 1280, 1024}), named(L"main_status").get_rect());
  EXPECT_EQ(1280, named(L"jingchaituijain_right").get_rect().right);
  EXPECT_EQ(1002, named(L"jingchaituijain_right").get_rect().bottom);
  EXPECT_EQ((rect{0, 82, 1280, 1002 - 32}), named(L"player_obj").get_rect());
  EXPECT_EQ(1272, named(L"yifabu_listboxex_scrollbar").get_rect().right);
  expect_within(root);

  root.set_size(801, 539);
  EXPECT_TRUE(designed == places());
  root.set_size(360, 202);
  root.set_size(801, 539);
  EXPECT_TRUE(designed == places());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ProgramSkinLayout, ::testing::Values("VelmoraSkin", "Skin_EN"));

}  // namespace
