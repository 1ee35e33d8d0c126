/*
 * Checks positioned writes and reads, truncation and failed opens on real files in the test
 * folder.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/win32/file.h"
#include "platform/win32/last_error.h"
#include "tests/support/temp_dir.h"

TEST(Win32File, WritesAndReadsAtOffsets) {
  const std::string path = (qel_test::test_dir() / "f.bin").string();
  qel_test::write_file(path, "old content that is replaced");
  platform::file out;
  ASSERT_TRUE(out.create_for_writing(path));
  EXPECT_EQ(out.size(), 0);
  EXPECT_TRUE(out.write_at("world", 5, 6));
  // The tail went in first, at offset 6; this write fills the gap before it, and 6 + 5 gives the
  // size 11.
  EXPECT_TRUE(out.write_at("hello ", 6, 0));
  EXPECT_EQ(out.size(), 11);
  out.close();
  EXPECT_FALSE(out.is_open());

  platform::file in;
  ASSERT_TRUE(in.open_for_reading(path));
  char buffer[16] = {};
  EXPECT_EQ(in.read_at(buffer, 5, 6), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  // From offset 8 of 11 three bytes are left, so the read gives a short count; from offset 11 it
  // gives 0, which marks the end and is no failure.
  EXPECT_EQ(in.read_at(buffer, sizeof buffer, 8), 3);
  EXPECT_EQ(in.read_at(buffer, sizeof buffer, 11), 0);
  EXPECT_FALSE(in.write_at("x", 1, 0));  // opened for reading only
  EXPECT_FALSE(in.truncate());

  platform::file again;
  ASSERT_TRUE(again.create_for_writing(path));
  EXPECT_TRUE(again.write_at("abc", 3, 0));
  // Takes no length: it empties the file here even though the last write ended at 3.
  EXPECT_TRUE(again.truncate());
  EXPECT_EQ(again.size(), 0);
}

TEST(Win32File, OpenFailuresSetTheLastError) {
  platform::file f;
  EXPECT_FALSE(f.open_for_reading((qel_test::test_dir() / "missing").string()));
  EXPECT_EQ(platform::last_error(), ENOENT);
  EXPECT_FALSE(f.create_for_writing((qel_test::test_dir() / "no" / "such").string()));
  EXPECT_EQ(platform::last_error(), ENOENT);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.size(), -1);
}
