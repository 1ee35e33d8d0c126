// The shell's folders as the environment names them. Each case runs in a
// process of its own, so changing the environment reaches no other case.
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets a variable, or unsets it for a null value.
void put(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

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
    put("XDG_CONFIG_HOME", r.config_home);
    put("HOME", r.home);
    const auto folder = platform::shell::startup_folder();
    const std::string label = std::string(r.config_home ? r.config_home : "(unset)") + " / " +
                              (r.home ? r.home : "(unset)");
    if (r.expected) {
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

  put("XDG_DOCUMENTS_DIR", nullptr);
  put("HOME", "/home/u");
  ASSERT_TRUE(platform::shell::documents_folder());
  EXPECT_EQ("/home/u/Documents", platform::shell::documents_folder()->string());

  put("HOME", nullptr);
  EXPECT_FALSE(platform::shell::documents_folder());
}

}  // namespace
