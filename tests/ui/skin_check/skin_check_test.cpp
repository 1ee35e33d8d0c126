// The program's two skins against what the code looks up (windows/*.txt),
// and the check itself against a skin that lacks something.
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/skin_check/skin_check.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

fs::path program_skin(const char* name) { return fs::path(QEL_PROGRAM_SKINS) / name / "config.xml"; }

// Joins the problems so that a comparison with "" fails with all of them printed, one on each
// line.
std::string lines(const std::vector<std::string>& problems) { return boost::algorithm::join(problems, "\n"); }

class SkinCheck : public qel_test::headless_ui {
 protected:
  // Read again for each test, since gtest builds a new fixture object every time. A bad
  // requirements line throws here, before the test body starts.
  std::vector<qel_test::window_requirements> required = qel_test::read_requirements(QEL_SKIN_REQUIREMENTS);

  // A copy of the Chinese skin in the temp folder with one text of
  // main_frame.xrc or config.xml replaced.
  fs::path changed_skin(const std::string& file, const std::string& from, const std::string& to) {
    // The folder's name matters: compare_skins puts it in its lines, and the tests expect "only
    // skin has".
    const fs::path folder = qel_test::fresh_dir("skin");
    for (const auto& entry : fs::directory_iterator(program_skin("VelmoraSkin").parent_path())) {
      // Only files directly in the skin folder are copied; subfolders are left out.
      if (fs::is_regular_file(entry.path())) fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::string text = qel_test::slurp(folder / file);
    const std::size_t at = text.find(from);
    // A fatal ASSERT needs a void function, so this only records the failure. The guard on the
    // next line then keeps replace from throwing for npos.
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    qel_test::write_file(folder / file, text);
    return folder / "config.xml";
  }
};

TEST_F(SkinCheck, BothProgramSkinsHaveWhatTheCodeLooksUp) {
  // With no requirements the check below would demand no names at all and could pass without
  // testing them.
  ASSERT_FALSE(required.empty());
  for (const char* skin : {"VelmoraSkin", "Skin_EN"}) {
    SCOPED_TRACE(skin);
    EXPECT_EQ("", lines(qel_test::check_skin(program_skin(skin), required)));
  }
}

TEST_F(SkinCheck, BothProgramSkinsDefineTheSameNames) {
  // Two skins that fail to load would both give empty sets and compare as equal, so a minimum size
  // is asked first.
  EXPECT_LT(100u, qel_test::skin_names(program_skin("VelmoraSkin")).size());
  EXPECT_EQ("", lines(qel_test::compare_skins(program_skin("VelmoraSkin"), program_skin("Skin_EN"))));
}

// The pictures the my-videos page shows for videos waiting for review and
// rejected ones: each skin ships its JPEG files.
TEST_F(SkinCheck, BothProgramSkinsShipThePicturesOfPendingAndRejectedVideos) {
  for (const char* skin : {"VelmoraSkin", "Skin_EN"}) {
    for (const char* picture : {"none.jpg", "reject.jpg"}) {
      const fs::path file = program_skin(skin).parent_path() / picture;
      SCOPED_TRACE(file.string());
      ASSERT_TRUE(fs::is_regular_file(file));
      // rfind with position 0 can only match at the start of the data: 0 means the file begins
      // with these bytes, npos that it does not.
      EXPECT_EQ(0u, qel_test::slurp(file).rfind("\xFF\xD8\xFF", 0)) << "not a JPEG file";
    }
  }
}

TEST_F(SkinCheck, ASkinMissingANameFailsNamingIt) {
  // One renamed control is a single problem for check_skin, which ignores extra names, but two
  // lines for compare_skins, one for each side.
  const fs::path skin = changed_skin("main_frame.xrc", R"(name="voice_slider")", R"(name="volume_slider")");
  EXPECT_EQ("MainFrame_Window: no control voice_slider", lines(qel_test::check_skin(skin, required)));
  EXPECT_EQ(
      "only skin has MainFrame_Window/volume_slider (wxSlider)\n"
      "only VelmoraSkin has MainFrame_Window/voice_slider (wxSlider)",
      lines(qel_test::compare_skins(skin, program_skin("VelmoraSkin"))));
}

TEST_F(SkinCheck, WhatElseFailsIsNamed) {
  struct broken {
    const char* file;
    const char* from;
    const char* to;
    const char* problem;
  };
  // Each row changes one text and gives the complete expected output, so an extra problem fails it
  // too. The renamed style shows up twice, first from the control that starts with it and then
  // from the requirements. In the last two rows 769 + 40 = 809 passes the caption's width of 801,
  // and 750 + 28 = 778 passes the 769 where sys_close begins.
  const broken cases[] = {
      {"config.xml", R"(<style name="tab_shipingguanli_disable">)", R"(<style name="tab_shipingguanli_off">)",
       "MainFrame_Window: checkbox_shipingguanli starts with the style tab_shipingguanli_disable, which config.xml "
       "lacks\nMainFrame_Window: config.xml has no style tab_shipingguanli_disable"},
      {"main_frame.xrc", R"(<object class="wxButton" name="sys_close">)",
       R"(<object class="wxStaticText" name="sys_close">)",
       "MainFrame_Window: sys_close (wxStaticText) cannot raise event 13"},
      {"main_frame.xrc", "<page>bofangliebiao_page</page>", "<page>bofangliebiao</page>",
       "MainFrame_Window: tab_bofangliebiao is a tab of the page bofangliebiao, which is not there"},
      {"main_frame.xrc", "<scrollbar>shiping_v_scrollbar</scrollbar>", "<scrollbar>shiping_bar</scrollbar>",
       "MainFrame_Window: shiping_layout names the scroll bar shiping_bar, which is not there"},
      {"main_frame.xrc", R"(<object class="wxStaticText" name="search_tip">)",
       R"(<object class="wxStaticText" name="search_tip2">)",
       "MainFrame_Window: search_tip2 is named twice (the code finds only the first)\n"
       "MainFrame_Window: no control search_tip"},
      {"main_frame.xrc", "<pos>769,4</pos><size>28,24</size>", "<pos>769,4</pos><size>40,24</size>",
       "MainFrame_Window: sys_close (769,4 40x24) reaches outside main_caption (0,0 801x82)"},
      {"main_frame.xrc", "<pos>737,4</pos><size>28,24</size>", "<pos>750,4</pos><size>28,24</size>",
       "MainFrame_Window: sys_close (769,4 28x24) overlaps sys_max (750,4 28x24)"},
  };
  // changed_skin copies the program's skin again for each row, so the edits do not add up.
  for (const broken& b : cases) {
    SCOPED_TRACE(b.to);
    EXPECT_EQ(b.problem, lines(qel_test::check_skin(changed_skin(b.file, b.from, b.to), required)));
  }
}

TEST_F(SkinCheck, ABadRequirementsLineIsRefusedWithItsPlace) {
  const fs::path folder = qel_test::fresh_dir("required");
  qel_test::write_file(folder / "w.txt", "# fine\nname 13 15\n\nother 1x\n");
  try {
    qel_test::read_requirements(folder);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("w.txt line 4: \"1x\" is not an event code", e.what());
  }
}

}  // namespace
