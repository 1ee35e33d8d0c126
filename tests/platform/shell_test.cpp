// The shell's folders as the environment names them. Each case runs in a
// process of its own, so changing the environment reaches no other case.
#include "platform/shell/desktop_entry.h"
#include "platform/shell/shell.h"

#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace {

// Sets a variable, or unsets it for a null value.
void put(const char* name, const char* value) {
  // Only null unsets the variable. An empty string is stored as a value, so the table can tell a
  // variable set to nothing from one that is missing.
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// An absolute XDG_CONFIG_HOME wins and gets /autostart added. A relative, empty or unset one is
// passed over for HOME plus .config/autostart, and HOME has to be absolute as well, or there is no
// folder.
TEST(Shell, StartupFolderFollowsXdgConfigHomeThenHome) {
  struct row {
    const char* config_home;
    const char* home;
    const char* expected;  // null: not found
  } rows[] = {
      {"/cfg", "/home/u", "/cfg/autostart"},
      {"relative/cfg", "/home/u", "/home/u/.config/autostart"},
      {"", "/home/u", "/home/u/.config/autostart"},
      {nullptr, "/home/u", "/home/u/.config/autostart"},
      {nullptr, nullptr, nullptr},
      {"", "", nullptr},
      {"relative", "also/relative", nullptr},
  };
  for (const row& r : rows) {
    // Both variables are written on every pass, so no row inherits a value from the row before.
    put("XDG_CONFIG_HOME", r.config_home);
    put("HOME", r.home);
    const auto folder = platform::shell::startup_folder();
    // A null must not reach std::string, and the text "(unset)" keeps a missing variable apart
    // from an empty one in a failure message.
    const std::string label = std::string(r.config_home ? r.config_home : "(unset)") + " / " +
                              (r.home ? r.home : "(unset)");
    if (r.expected) {
      // Stops the test before the next line dereferences an empty result.
      ASSERT_TRUE(folder) << label;
      EXPECT_EQ(r.expected, folder->string()) << label;
    } else {
      EXPECT_FALSE(folder) << label;
    }
  }
}

TEST(Shell, StartupLinkIsTheDesktopEntry) {
  EXPECT_EQ("/cfg/autostart/Orvane.desktop", platform::shell::startup_link("/cfg/autostart").string());
}

TEST(Shell, DocumentsFolderOrNothing) {
  put("XDG_DOCUMENTS_DIR", "/docs");
  ASSERT_TRUE(platform::shell::documents_folder());
  EXPECT_EQ("/docs", platform::shell::documents_folder()->string());

  // With the variable gone the answer is built from HOME instead.
  put("XDG_DOCUMENTS_DIR", nullptr);
  put("HOME", "/home/u");
  ASSERT_TRUE(platform::shell::documents_folder());
  EXPECT_EQ("/home/u/Documents", platform::shell::documents_folder()->string());

  // XDG_DOCUMENTS_DIR is still unset from the step above, so now neither source is left.
  put("HOME", nullptr);
  EXPECT_FALSE(platform::shell::documents_folder());
}

// Two layers of escaping add up. Quoting puts a backslash before a quote, dollar, backtick or
// backslash, then the entry's string rules double each backslash. So a quote ends up behind two
// backslashes, and one backslash becomes four. A percent sign is doubled, as a single one would
// start a field code.
TEST(DesktopEntry, ExecQuotesTheProgramAsOneWord) {
  const struct {
    const char* program;
    const char* exec;
  } rows[] = {
      {"/opt/orvane/orvane", R"("/opt/orvane/orvane")"},
      {"/opt/my app/orvane", R"("/opt/my app/orvane")"},
      {"/opt/a\"b/orvane", R"("/opt/a\\"b/orvane")"},
      {"/opt/$HOME/orvane", R"("/opt/\\$HOME/orvane")"},
      {"/opt/`id`/orvane", R"("/opt/\\`id\\`/orvane")"},
      {"/opt/100%/orvane %f", R"("/opt/100%%/orvane %%f")"},
      {"/opt/back\\slash/orvane", R"("/opt/back\\\\slash/orvane")"},
      {"/opt/it's; rm -rf ~/orvane", R"("/opt/it's; rm -rf ~/orvane")"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.exec, platform::shell::exec_word(row.program)) << row.program;
}

TEST(DesktopEntry, WritesTheWholeEntryMakingItsFolderAndReplacingAnOldOne) {
  // Neither "new" nor "autostart" is made here, so the write has to create both levels.
  const boost::filesystem::path file = qel_test::test_dir() / "new" / "autostart" / "Orvane.desktop";
  const platform::shell::desktop_entry entry{"Orvane", "Qorv", "/opt/my app/orvane", "/opt/my app"};
  ASSERT_EQ(0, platform::shell::write_desktop_entry(file, entry));
  const std::string expected =
      "[Desktop Entry]\nType=Application\nName=Orvane\nComment=Qorv\nExec=\"/opt/my app/orvane\"\n"
      "Path=/opt/my app\n";
  EXPECT_EQ(expected, qel_test::slurp(file));

  qel_test::write_file(file, "old entry");
  ASSERT_EQ(0, platform::shell::write_desktop_entry(file, entry));
  EXPECT_EQ(expected, qel_test::slurp(file));
  // The count of one shows that the replacement left no second file beside the entry.
  EXPECT_EQ(1, std::distance(boost::filesystem::directory_iterator(file.parent_path()),
                             boost::filesystem::directory_iterator()));
}

// The bad character sits in the program, the folder and the name in turn. A newline, for example,
// would end its line and let the rest be read as another key.
TEST(DesktopEntry, AControlCharacterWritesNothing) {
  const boost::filesystem::path file = qel_test::test_dir() / "Orvane.desktop";
  for (const platform::shell::desktop_entry& entry :
       {platform::shell::desktop_entry{"Orvane", "Qorv", "/opt/line\nbreak/orvane", "/opt"},
        platform::shell::desktop_entry{"Orvane", "Qorv", "/opt/orvane", "/opt/\x1b[31m"},
        platform::shell::desktop_entry{"Orv\tane", "Qorv", "/opt/orvane", "/opt"}}) {
    EXPECT_EQ(EINVAL, platform::shell::write_desktop_entry(file, entry));
    EXPECT_FALSE(boost::filesystem::exists(file));
  }
}

}  // namespace
