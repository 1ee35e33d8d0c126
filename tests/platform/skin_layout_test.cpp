// The skin's controls follow their window's size by their anchors (the skin
// file's <anchor>), a list's rows take its width, a place the program gives
// is kept from then on, and a window back at its size has every control back
// where it was, however small it was made meanwhile.
#include "platform/skin/toolkit.h"
#include "tests/platform/skin_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace platform::skin;
using platform::ui::rect;

class SkinLayout : public qel_test::skin_window<platform::ui::window> {
 protected:
  void SetUp() override { attach(qel_test::test_skin_config("layout"), L"layout", L"layout_window"); }
};

TEST_F(SkinLayout, ControlsFollowTheWindowsSizeByTheirAnchors) {
  root.set_size(600, 400);  // 200 wider, 100 higher
  const struct {
    const wchar_t* name;
    rect at;  // in the window
  } cases[] = {
      {L"caption", {0, 0, 600, 40}},       // left and right: stretches
      {L"logo", {10, 5, 90, 35}},          // no anchor: left and top
      {L"close", {560, 5, 590, 35}},       // right: moves with the right edge
      {L"page", {0, 40, 600, 380}},        // all four
      {L"rows", {10, 50, 576, 370}},       // inside the page, all four
      {L"rows_bar", {580, 50, 594, 370}},  // right, top and bottom
      {L"middle", {250, 190, 350, 230}},   // neither side: keeps its centre
      {L"status", {0, 380, 600, 400}},     // left, right and bottom
  };
  for (const auto& c : cases) EXPECT_EQ(c.at, find(c.name).get_rect()) << std::string(c.name, c.name + wcslen(c.name));
}

TEST_F(SkinLayout, BackAtItsSizeEveryControlIsWhereItWas) {
  const control rows = find(L"rows");
  for (int i = 0; i < 3; ++i) Plugin_SetVisible(Plugin_Clone(rows.first_child(), rows, L"row_", i), 1);
  fit_scrollbar(rows);
  const auto before = places();
  // Larger, then smaller than the skin's least (controls squeezed to nothing).
  for (const auto& size : {std::pair<int, int>{1024, 768}, {120, 60}, {0, 0}, {400, 300}}) {
    root.set_size(size.first, size.second);
  }
  EXPECT_EQ(before, places());
}

TEST_F(SkinLayout, RowsAreAsWideAsTheirListAndTheirInsideFollows) {
  const control rows = find(L"rows");
  const control first = Plugin_Clone(rows.first_child(), rows, L"row_", 1);
  const control second = Plugin_Clone(rows.first_child(), rows, L"row_", 2);
  Plugin_SetVisible(first, 1);
  Plugin_SetVisible(second, 1);
  fit_scrollbar(rows);
  root.set_size(600, 400);  // the list: 566 wide
  EXPECT_EQ((rect{0, 0, 566, 50}), first.props().bounds);
  EXPECT_EQ((rect{0, 50, 566, 100}), second.props().bounds);
  EXPECT_EQ((rect{10, 10, 460, 30}), find(L"row_title_2").props().bounds);
  EXPECT_EQ((rect{500, 10, 556, 40}), find(L"row_delete_2").props().bounds);
}

// A relayout of a panel (the frame asks one of the page holding an album's
// list, its bar and its back button after each item) keeps its children
// where their anchors put them: only a list flows what it holds as items.
TEST_F(SkinLayout, ARelayoutOfAPanelLeavesItsControlsInPlace) {
  const control rows = find(L"rows");
  Plugin_SetVisible(Plugin_Clone(rows.first_child(), rows, L"row_", 1), 1);
  fit_scrollbar(rows);
  const auto before = places();
  find(L"page").relayout();
  EXPECT_EQ(before, places());
  root.set_size(600, 400);
  find(L"page").relayout();
  EXPECT_EQ((rect{10, 50, 576, 370}), find(L"rows").get_rect());
  EXPECT_EQ((rect{580, 50, 594, 370}), find(L"rows_bar").get_rect());
  EXPECT_EQ((rect{250, 190, 350, 230}), find(L"middle").get_rect());
  EXPECT_EQ((rect{0, 0, 566, 50}), find(L"row_1").props().bounds);
}

TEST_F(SkinLayout, APlaceTheProgramGivesIsKeptUntilTheSkinsPlaceIsAskedBack) {
  const control page = find(L"page");
  page.set_rect(rect{0, 0, 400, 300});  // over the whole window
  root.set_size(600, 400);
  EXPECT_EQ((rect{0, 0, 600, 400}), page.get_rect());
  EXPECT_EQ((rect{10, 10, 576, 390}), find(L"rows").get_rect());
  page.restore_skin_place();
  EXPECT_EQ((rect{0, 40, 600, 380}), page.get_rect());
  root.set_size(400, 300);
  EXPECT_EQ((rect{0, 40, 400, 280}), page.get_rect());
  EXPECT_EQ((rect{10, 50, 376, 270}), find(L"rows").get_rect());
}

}  // namespace
