// Start with the session and the display flags, through real saves of the
// settings: the Desktop Entry in the session's autostart folder (pointed into
// the test's folder through XDG_CONFIG_HOME) follows `autorun`, and the
// settings' check_autorun agrees.
#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "platform/folders/folders.h"
#include "platform/shell/desktop_entry.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

namespace fs = boost::filesystem;

fs::path autostart() { return fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart"; }
fs::path link() { return autostart() / "Orvane.desktop"; }

class CommonControler : public ::testing::Test {
 protected:
  // As an observer of settings, common hears of each successful Save, and that notice is what
  // writes or removes the entry.
  void SetUp() override { settings.attach(&common); }

  // Saves with these flags; then check_autorun on a second settings object.
  bool save_and_check(bool autorun, bool prompt = true, bool pallet = true) {
    settings.autorun = autorun;
    settings.prompt = prompt;
    settings.pallet = pallet;
    settings.Save();
    qel::config_controler reader;
    // Starting from the opposite value, the result can equal autorun only if check_autorun looked
    // at the link and changed it.
    reader.autorun = !autorun;
    reader.check_autorun();
    return reader.autorun;
  }

  // Declared before settings, so it is destroyed after the subject it is attached to.
  qel::common_controler common;
  qel::config_controler settings;
};

TEST_F(CommonControler, AutorunWritesTheEntryNamingTheRunningProgram) {
  // Attaching alone creates nothing; the folder appears with the first save.
  EXPECT_FALSE(fs::exists(autostart()));
  EXPECT_TRUE(save_and_check(true));
  const fs::path program = platform::program_file();
  EXPECT_EQ("[Desktop Entry]\nType=Application\nName=Orvane\nComment=Qorv\nExec=" +
                platform::shell::exec_word(program) + "\nPath=" + program.parent_path().string() + "\n",
            qel_test::slurp(link()));
}

TEST_F(CommonControler, ALinkDeletedByHandComesBackWithTheNextSave) {
  EXPECT_TRUE(save_and_check(true));
  fs::remove(link());
  EXPECT_TRUE(save_and_check(true));
  EXPECT_TRUE(fs::exists(link()));
}

TEST_F(CommonControler, NoAutorunRemovesTheLinkAndMissingIsNoError) {
  EXPECT_TRUE(save_and_check(true));
  EXPECT_FALSE(save_and_check(false));
  EXPECT_FALSE(fs::exists(link()));
  // This save finds no link to remove, and the log must still lack the message for a failed
  // removal.
  EXPECT_FALSE(save_and_check(false));
  EXPECT_EQ(qel_test::client_log().find("删除启动项失败"), std::string::npos);
}

TEST_F(CommonControler, DisplayFlagsAreTrueUntilTheFirstSaveThenFollowIt) {
  // Never attached to a subject, so it shows the flags as they stand before any notice.
  qel::common_controler fresh;
  EXPECT_TRUE(fresh.prompt());
  EXPECT_TRUE(fresh.pallet());
  // Each of the two saves sets just one of the display flags, so mixing up prompt and pallet would
  // fail.
  save_and_check(false, false, true);
  EXPECT_FALSE(common.prompt());
  EXPECT_TRUE(common.pallet());
  save_and_check(false, true, false);
  EXPECT_TRUE(common.prompt());
  EXPECT_FALSE(common.pallet());
}

TEST_F(CommonControler, NoAutostartFolderTouchesNothing) {
  // In an empty working directory, a folder wrongly made from the relative path would show up as
  // "relative".
  fs::current_path(qel_test::fresh_dir("cwd"));
  setenv("XDG_CONFIG_HOME", "relative", 1);
  unsetenv("HOME");
  // A relative XDG_CONFIG_HOME is not accepted and HOME is gone, so no folder can be named: the
  // call returns ENOENT and logs it.
  EXPECT_EQ(ENOENT, common.set_autorun());
  EXPECT_FALSE(fs::exists("relative"));
  EXPECT_NE(qel_test::client_log().find("common_controler::set_autorun--->找不到自动启动文件夹"), std::string::npos);
}

TEST(CreateShellLink, WritesWideTextsAsUtf8AndRefusesControlCharacters) {
  const fs::path file = qel_test::test_dir() / "links" / "Orvane.desktop";
  // The space in the program's path calls for quotes in Exec, while Path takes the same kind of
  // text unquoted.
  qel::create_shell_link(platform::from_path(file), L"/opt/视频 客户端/orvane", L"/opt/视频 客户端", L"Qorv");
  EXPECT_EQ(
      "[Desktop Entry]\nType=Application\nName=Orvane\nComment=Qorv\nExec=\"/opt/视频 客户端/orvane\"\n"
      "Path=/opt/视频 客户端\n",
      qel_test::slurp(file));

  // Removed first, so that the file's absence below proves the refused call wrote nothing.
  fs::remove(file);
  // A raw newline would split the Exec value and start a new line of the entry.
  qel::create_shell_link(platform::from_path(file), L"/opt/a\nb/orvane", L"/opt", L"Qorv");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(qel_test::client_log().find("create_shell_link--->写启动项失败: " + file.string()), std::string::npos);
}

}  // namespace
