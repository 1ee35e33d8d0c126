// Skin files with problems: each gives a failure and a log line that says
// what is wrong, never a crash.
#include "platform/skin/toolkit.h"
#include "platform/ui/window.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform::skin;
namespace fs = boost::filesystem;

// The sound halves of a skin. A row that breaks the config pairs it with good_xrc, and one that
// breaks the XRC uses good_config, so a failure has a single cause.
const char* const good_config = R"(<skin><xrc file="w.xrc"/></skin>)";
const char* const good_xrc = R"(<resource xmlns="http://www.wxwidgets.org/wxxrc">
  <object class="wxPanel" name="w"><size>10,10</size></object></resource>)";

struct broken_skin {
  const char* what;
  const char* config;  // null: no config.xml at all
  const char* xrc;     // null: no w.xrc
  // A piece of the expected log text, not the whole line.
  const char* logged;
};

// googletest finds this overload through the argument's namespace. Without it a failing case would
// print the struct as raw bytes.
void PrintTo(const broken_skin& b, std::ostream* out) { *out << b.what; }

// headless_ui already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SkinFiles : public qel_test::headless_ui,
                  public ::testing::WithParamInterface<broken_skin> {};

TEST_P(SkinFiles, AreRefusedWithAClearLogLine) {
  const broken_skin& b = GetParam();
  const fs::path folder = qel_test::fresh_dir("skin");
  // A null half is not written at all, which is how a row stands for a missing file.
  if (b.config) qel_test::write_file(folder / "config.xml", b.config);
  if (b.xrc) qel_test::write_file(folder / "w.xrc", b.xrc);
  // Zero is the handle of a failed load.
  EXPECT_EQ(0u, LoadStyleW((folder / "config.xml").wstring().c_str())) << b.what;
  const std::string log = qel_test::log_text();
  EXPECT_NE(std::string::npos, log.find("LoadStyleW--->")) << log;
  EXPECT_NE(std::string::npos, log.find(b.logged)) << b.what << "\n" << log;
}

// Some rows are sound XML and fail on meaning. In "ref loop" the object w refers to itself, so
// expanding it would never end and a depth limit has to stop it. In "bad number" the size holds a
// word where a width belongs.
INSTANTIATE_TEST_SUITE_P(
    Broken, SkinFiles,
    ::testing::Values(
        broken_skin{"no config", nullptr, good_xrc, "cannot open"},
        broken_skin{"config not XML", "<skin><xrc file=", good_xrc, "not well-formed"},
        broken_skin{"wrong root", "<style/>", good_xrc, "root element is not <skin>"},
        broken_skin{"no xrc named", "<skin/>", good_xrc, "names no XRC file"},
        broken_skin{"xrc missing", good_config, nullptr, "w.xrc"},
        broken_skin{"xrc not XML", good_config, "<resource><object", "not well-formed"},
        broken_skin{"unknown ref", good_config,
                    R"(<resource><object class="wxPanel" name="w"><object_ref ref="nope"/></object></resource>)",
                    "unknown object \"nope\""},
        broken_skin{"ref loop", good_config,
                    R"(<resource><object class="wxPanel" name="w"><object_ref ref="w"/></object></resource>)",
                    "too deep"},
        broken_skin{"sizer", good_config,
                    R"(<resource><object class="wxPanel" name="w"><object class="wxBoxSizer"/></object></resource>)",
                    "sizers are not supported"},
        broken_skin{"bad number", good_config,
                    R"(<resource><object class="wxPanel" name="w"><size>ten,10</size></object></resource>)",
                    "not a number"},
        broken_skin{"bad anchor", good_config,
                    R"(<resource><object class="wxPanel" name="w"><anchor>left|middle</anchor></object></resource>)",
                    "unknown anchor"},
        broken_skin{"bad colour", R"(<skin><xrc file="w.xrc"/><style name="s"><look foreground="red"/></style></skin>)",
                    good_xrc, "not a colour"},
        broken_skin{"external entity", R"(<?xml version="1.0"?><!DOCTYPE skin [<!ENTITY e SYSTEM "file:///etc/passwd">]><skin>&e;</skin>)",
                    good_xrc, "unable to open external entity"}),
    [](const ::testing::TestParamInfo<broken_skin>& info) {
      // googletest allows only letters, digits and underscores in these names and needs them
      // unique, so "no config" becomes no_config. Two descriptions that differ only in a space and
      // an underscore would clash.
      std::string name = info.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

using SkinAttach = qel_test::headless_ui;

// Each attach below spoils one argument and keeps the others sound, so a refusal can be laid to
// that argument.
TEST_F(SkinAttach, FailsForWhatIsNotThere) {
  const skin_handle skin = LoadStyleW(qel_test::test_skin_config().c_str());
  ASSERT_NE(0u, skin);
  platform::ui::window frame;
  ASSERT_TRUE(frame.create_frame(L"frame"));
  EXPECT_EQ(0, WindowManager_Attach(skin, frame.handle(), L"no_such_window"));
  EXPECT_EQ(0, WindowManager_Attach(skin, frame.handle(), nullptr));
  // A handle that no load returned.
  EXPECT_EQ(0, WindowManager_Attach(skin + 1000, frame.handle(), L"test_window"));
  EXPECT_EQ(0, WindowManager_Attach(skin, frame.handle() + 1, L"test_window"));
  // Since every attach failed, the frame has no controls to find.
  EXPECT_FALSE(GetPluginByName(frame.handle(), L"test_label"));
  EXPECT_NE(std::string::npos, qel_test::log_text().find("the skin has no window no_such_window"));
  EXPECT_EQ(0u, LoadStyleW(nullptr));
  ReleaseStyle(skin);
  // The second release gets a handle that is already gone and has to be harmless. Fixtures rely on
  // this when a test released the skin before TearDown does.
  ReleaseStyle(skin);
}

}  // namespace
