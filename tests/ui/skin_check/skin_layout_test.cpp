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

class ProgramSkinLayout : public qel_test::skin_window<platform::ui::window>,
                          public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    attach((fs::path(QEL_PROGRAM_SKINS) / GetParam() / "config.xml").wstring(), L"main", L"MainFrame_Window");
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
        const control bar = find(bar_name.c_str());
        EXPECT_EQ(at.right + 2, bar.get_rect().left - c.get_rect().left + at.left) << text(bar_name);
        EXPECT_EQ(c.get_rect().bottom, bar.get_rect().bottom) << text(bar_name);
      }
      if (c.kind() != L"wxScrolledWindow") expect_within(c);
    }
  }
};

TEST_P(ProgramSkinLayout, FillsTheScreenAndComesBackExactly) {
  const auto designed = places();
  root.set_size(1280, 1024);
  EXPECT_EQ((rect{0, 0, 1280, 82}), find(L"main_caption").get_rect());
  EXPECT_EQ(1276, find(L"sys_close").get_rect().right);
  EXPECT_EQ(1263, find(L"button_search").get_rect().right);
  EXPECT_EQ((rect{0, 82, 1280, 1002}), find(L"main_tabpage_layout").get_rect());
  EXPECT_EQ((rect{0, 1002, 1280, 1024}), find(L"main_status").get_rect());
  EXPECT_EQ(1280, find(L"jingchaituijain_right").get_rect().right);
  EXPECT_EQ(1002, find(L"jingchaituijain_right").get_rect().bottom);
  EXPECT_EQ((rect{0, 82, 1280, 1002 - 32}), find(L"player_obj").get_rect());
  EXPECT_EQ(1272, find(L"yifabu_listboxex_scrollbar").get_rect().right);
  expect_within(root);

  root.set_size(801, 539);
  EXPECT_TRUE(designed == places());
  root.set_size(360, 202);
  root.set_size(801, 539);
  EXPECT_TRUE(designed == places());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ProgramSkinLayout, ::testing::Values("VelmoraSkin", "Skin_EN"));

}  // namespace
