// The one whole-file writer: the new content or the old, never a mix, the
// caller's mode, no temporary left behind.
#include "platform/files/replace_file.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

namespace fs = boost::filesystem;

mode_t mode_of(const fs::path& file) {
  struct stat info {};
  // The mask drops the file type: a regular file's 0100644 becomes 0644. A failed stat gives 0,
  // which matches no expected mode in the table.
  return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// One row of the mode table; `expected` is `asked` with the umask's bits taken away, as in 0644
// less 077 gives 0600.
struct ModeCase {
  mode_t asked;
  mode_t umask_value;
  mode_t expected;
};

TEST(ReplaceFile, NewFileTakesTheCallersModeLessTheUmask) {
  const ModeCase cases[] = {
      {platform::private_file_mode, 022, 0600},
      {platform::ordinary_file_mode, 022, 0644},
      {platform::ordinary_file_mode, 077, 0600},
      {0644, 0, 0644},
  };
  const fs::path dir = qel_test::fresh_dir("modes");
  for (const ModeCase& c : cases) {
    // The pair of modes makes the name unique, so each row creates a new file. to_string writes
    // decimal: 0644 and 022 give "f420_18".
    const fs::path file = dir / ("f" + std::to_string(c.asked) + "_" + std::to_string(c.umask_value));
    // The umask belongs to the whole process. It is put back before the assertion, which could
    // leave the test early.
    const mode_t old_mask = ::umask(c.umask_value);
    const bool done = platform::replace_file(file.string(), "x", c.asked);
    ::umask(old_mask);
    ASSERT_TRUE(done) << file;
    EXPECT_EQ(c.expected, mode_of(file)) << file;
    EXPECT_EQ("x", qel_test::slurp(file));
  }
}

TEST(ReplaceFile, ReplacesTheContentAndRemovesAStaleTemporary) {
  const fs::path dir = qel_test::fresh_dir("stale");
  const fs::path file = dir / "list.xml";
  // Longer than the new content on purpose: overwriting in place without truncating would leave
  // its tail behind.
  qel_test::write_file(file, "old content, longer than the new one");
  // Occupies the very name the writer uses for its temporary, as an interrupted run would.
  qel_test::write_file(platform::replace_file_temporary(file.string()), "half-written leftover");

  ASSERT_TRUE(platform::replace_file(file.string(), "new", platform::ordinary_file_mode));
  EXPECT_EQ("new", qel_test::slurp(file));
  EXPECT_FALSE(fs::exists(platform::replace_file_temporary(file.string())));
}

TEST(ReplaceFile, AStaleTemporaryLinkIsNotFollowed) {
  const fs::path dir = qel_test::fresh_dir("link");
  const fs::path file = dir / "config.xml";
  const fs::path elsewhere = dir / "elsewhere";
  qel_test::write_file(elsewhere, "not to be touched");
  // Opening the temporary's name through this link would write the settings into `elsewhere`. The
  // link itself has to go, and its target has to keep its text.
  fs::create_symlink(elsewhere, platform::replace_file_temporary(file.string()));

  ASSERT_TRUE(platform::replace_file(file.string(), "settings", platform::private_file_mode));
  EXPECT_EQ("settings", qel_test::slurp(file));
  EXPECT_EQ("not to be touched", qel_test::slurp(elsewhere));
}

TEST(ReplaceFile, FailuresKeepTheOldFileAndSetErrno) {
  const fs::path dir = qel_test::fresh_dir("fail");
  // The target is a folder: the rename fails and nothing is left beside it.
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  // Cleared first so that the value checked below comes from this call.
  errno = 0;
  EXPECT_FALSE(platform::replace_file(folder.string(), "x", platform::ordinary_file_mode));
  // The error of the rename has to survive the removal of the temporary, which happens before the
  // call returns.
  EXPECT_EQ(EISDIR, errno);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(platform::replace_file_temporary(folder.string())));

  // The folder of the file is missing: nothing can be created.
  errno = 0;
  EXPECT_FALSE(platform::replace_file((dir / "missing" / "f").string(), "x", platform::ordinary_file_mode));
  EXPECT_EQ(ENOENT, errno);

  // The folder cannot be written (as for any user but root): the old file stays.
  if (::geteuid() != 0) {
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    // Written while the folder still allows it. Creating and renaming files need write permission
    // on the folder, whatever the mode of the old file, so the replacement fails with EACCES once
    // the folder is 0555.
    qel_test::write_file(locked / "f", "old");
    ::chmod(locked.c_str(), 0555);
    errno = 0;
    EXPECT_FALSE(platform::replace_file((locked / "f").string(), "new", platform::ordinary_file_mode));
    EXPECT_EQ(EACCES, errno);
    EXPECT_EQ("old", qel_test::slurp(locked / "f"));
    ::chmod(locked.c_str(), 0755);
  }
}

}  // namespace
