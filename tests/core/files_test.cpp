/*
 * Checks the client's file helpers and its start-up step on real folders made for each test. The
 * helpers report trouble through plain values, so a missing file or a folder gives size 0.0 or an
 * empty text instead of an exception.
 */
#include "client/core/files.h"

#include "platform/folders/folders.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;

TEST(FileSizeMb, SizesAndMissingFile) {
  const fs::path dir = qel_test::fresh_dir("size");
  // 3145728 bytes are 3 x 1048576, so the expected size of exactly 3.0 fixes the unit at 1048576
  // bytes.
  qel_test::write_file(dir / "three", std::string(3145728, 'x'));
  EXPECT_DOUBLE_EQ(3.0, qel::file_size_mb(platform::from_path(dir / "three")));
  EXPECT_DOUBLE_EQ(0.0, qel::file_size_mb(platform::from_path(dir / "missing")));
  EXPECT_DOUBLE_EQ(0.0, qel::file_size_mb(platform::from_path(dir)));
}

TEST(ReadFile, ReadsTextWithLineEndsTranslated) {
  const fs::path dir = qel_test::fresh_dir("read");
  // Only the pair CR LF becomes LF. The lone CR before "three" stays, and so do the bytes above
  // 0x7F.
  qel_test::write_file(dir / "a.txt", "one\r\ntwo\rthree\n\xe4\xb8\xad");
  EXPECT_EQ("one\ntwo\rthree\n\xe4\xb8\xad", qel::read_file(platform::from_path(dir / "a.txt")));
  EXPECT_EQ("", qel::read_file(platform::from_path(dir / "missing.txt")));
  // A missing file writes no log line: no log file appears in the data folder.
  EXPECT_FALSE(fs::exists(qel_test::test_dir() / "Orvane"));
}

TEST(ReadFile, AFolderReadsAsNothing) {
  // A folder opens but cannot be read: no exception, an empty text.
  const fs::path dir = qel_test::fresh_dir("read folder");
  EXPECT_EQ("", qel::read_file(platform::from_path(dir)));
}

TEST(AppDataFolder, LivesUnderTmpdirAndIsStable) {
  const std::wstring first = qel::app_data_folder();
  EXPECT_EQ(platform::from_path(qel_test::test_dir() / "Orvane"), first);
  EXPECT_TRUE(fs::is_directory(platform::to_path(first)));
  // The marker shows that a second call returns the same folder with its contents and does not
  // make it afresh.
  qel_test::write_file(platform::to_path(first) / "marker", "x");
  EXPECT_EQ(first, qel::app_data_folder());
  EXPECT_TRUE(fs::exists(platform::to_path(first) / "marker"));
}

}  // namespace

#include "client/core/startup.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace {

TEST(Startup, MakesProgramFolderCurrentAndStartsParser) {
  // Moves away from the program's folder first, so that the check below can pass only if startup
  // changes it.
  fs::current_path(qel_test::test_dir());
  qel::startup();
  EXPECT_EQ(fs::canonical(fs::read_symlink("/proc/self/exe").parent_path()),
            fs::canonical(fs::current_path()));
  // Xerces expects a Terminate to match its Initialize.
  xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace
