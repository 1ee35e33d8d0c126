// Skin.ini at start-up, in a data folder under the test's folder: what each
// content of the file leads to, the English switch, a file that cannot be
// read or written; and the link taken from the command line.
#include "client/core/command_line.h"
#include "client/core/skin_ini.h"
#include "client/core/ui_text.h"
#include "platform/folders/folders.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = boost::filesystem;

// Both skins lie under the program's folder, while Skin.ini, which chooses between them, lies in
// the data folder.
const fs::path chinese_config = platform::program_folder() / "VelmoraSkin" / "config.xml";
const fs::path english_config = platform::program_folder() / "Skin_EN" / "config.xml";

class SkinIni : public ::testing::Test {
 protected:
  // Must stay the first member: folder and file are computed from it, and members are initialised
  // in the order of declaration.
  fs::path data = qel_test::fresh_dir("Orvane");
  std::wstring folder = platform::from_path(data);
  fs::path file = data / "Skin.ini";
};

TEST_F(SkinIni, EachContentLeadsToItsSkinInChinese) {
  struct row {
    const char* what;
    // A missing file and an empty one are separate cases, hence the optional; both end with
    // ChineseSkin written to the file.
    std::optional<std::string> content;  // none: no file
    std::string after;                   // the file's content after the step
    bool known;
    fs::path config;
  };
  // With an unknown name the choice is marked as not known, config is the bare program folder, and
  // the file keeps its content.
  const row rows[] = {
      {"no file", std::nullopt, "ChineseSkin", true, chinese_config},
      {"empty file", "", "ChineseSkin", true, chinese_config},
      {"ChineseSkin", "ChineseSkin", "ChineseSkin", true, chinese_config},
      // Compared exactly: a line break makes an unknown name, which loads no skin.
      {"EnglishSkin + line break", "EnglishSkin\n", "EnglishSkin\n", false, platform::program_folder()},
      {"EnglishSkin + CR LF", "EnglishSkin\r\n", "EnglishSkin\r\n", false, platform::program_folder()},
      {"other name", "FrenchSkin", "FrenchSkin", false, platform::program_folder()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The rows share one folder, so the file of the row before has to go; otherwise a row without
    // content would find it.
    fs::remove(file);
    if (r.content) qel_test::write_file(file, *r.content);
    const qel::skin_choice choice = qel::choose_skin(folder);
    EXPECT_EQ(r.known, choice.known);
    EXPECT_EQ(r.config, choice.config);
    EXPECT_EQ(r.after, qel_test::slurp(file));
    // The language stays Chinese even for "EnglishSkin" with a line break, since only the exact
    // name switches it.
    EXPECT_EQ(qel::ui_text_table::chinese, qel::ui_text.language());
  }
}

TEST_F(SkinIni, EnglishSkinSwitchesTheTextsAndTheSkin) {
  qel_test::write_file(file, "EnglishSkin");
  const qel::skin_choice choice = qel::choose_skin(folder);
  EXPECT_TRUE(choice.known);
  EXPECT_EQ(L"EnglishSkin", choice.name);
  EXPECT_EQ(english_config, choice.config);
  EXPECT_EQ(qel::ui_text_table::english, qel::ui_text.language());
  // Reads one entry of the table, to show that the texts themselves changed and not only the
  // reported language.
  EXPECT_STREQ(L"Orvane Client", qel::ui_text[4]);
}

TEST_F(SkinIni, AFileThatCannotBeReadOrWrittenGivesTheChineseSkin) {
  fs::create_directories(file);  // a folder where the file should be
  const qel::skin_choice choice = qel::choose_skin(folder);
  EXPECT_TRUE(choice.known);
  // The name stays empty because nothing could be read, yet the choice counts as known and points
  // to the Chinese skin, so start-up can go on.
  EXPECT_EQ(L"", choice.name);
  EXPECT_EQ(chinese_config, choice.config);
  EXPECT_TRUE(fs::is_directory(file));

  // With its folder missing, the write reports false and the read gives an empty name; neither
  // throws.
  EXPECT_FALSE(qel::write_skin_name(platform::from_path(data / "missing"), L"EnglishSkin"));
  EXPECT_EQ(L"", qel::read_skin_name(platform::from_path(data / "missing")));
}

TEST_F(SkinIni, WrittenNamesAreReadBackWhole) {
  ASSERT_TRUE(qel::write_skin_name(folder, L"EnglishSkin"));
  // Both names have 11 characters, so an append would leave 22 in the file; the second write has
  // to replace the first.
  ASSERT_TRUE(qel::write_skin_name(folder, L"ChineseSkin"));
  EXPECT_EQ("ChineseSkin", qel_test::slurp(file));
  EXPECT_EQ(L"ChineseSkin", qel::read_skin_name(folder));
}

// The first argument is the program's own name, so a link needs exactly two entries; lists of 0,
// 1, 3 or 4 give an empty text.
TEST(CommandLineLink, OnlyASingleArgumentIsALink) {
  const std::string link = "zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|x";
  EXPECT_EQ(L"", qel::command_line_link({}));
  EXPECT_EQ(L"", qel::command_line_link({"orvane"}));
  EXPECT_EQ(qel::command_line_link({"orvane", link}), L"zavik://0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d|x");
  EXPECT_EQ(L"", qel::command_line_link({"orvane", link, "second"}));
  EXPECT_EQ(L"", qel::command_line_link({"orvane", link, "second", "third"}));
  // The form of the argument is not checked: any single one is returned, converted from UTF-8 to
  // wide characters.
  EXPECT_EQ(L"视频", qel::command_line_link({"orvane", "视频"}));
}

}  // namespace
