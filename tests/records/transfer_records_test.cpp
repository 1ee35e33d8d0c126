/*
 * Checks the transfer records by setting values and reading them back: a path comes apart into
 * folder, stem and extension, a copy keeps its values, and a new progress record starts empty.
 * Each test builds its own records, so their order does not matter.
 */
#include "client/records/transfer_records.h"

#include <gtest/gtest.h>

namespace {

TEST(DownVideo, SplitsItsPath) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* stem;
    const wchar_t* extension;
  } cases[] = {
      {L"/v/ABC.mp4", L"/v", L"ABC", L"mp4"},
      {L"/v/ABC", L"/v", L"ABC", L""},
      {L"/home/用户/视频/x1.flv", L"/home/用户/视频", L"x1", L"flv"},
  };
  for (const Case& c : cases) {
    qel::view::down_video record;
    // The extension comes without its dot, and a name without a dot, as in /v/ABC, gives an empty
    // one.
    record.set_path(c.path);
    EXPECT_EQ(c.folder, record.folder());
    EXPECT_EQ(c.stem, record.stem());
    EXPECT_EQ(c.extension, record.extension());
  }
}

TEST(DownVideo, CopyKeepsEveryField) {
  qel::view::down_video record;
  record.id = L"vid";
  record.title = L"title";
  record.play_count = 5;
  record.state = 3;
  record.set_path(L"/v/ABC.mp4");
  // 2 to the power 40 does not fit in 32 bits, so a size narrowed on the way would come back as a
  // different number.
  record.set_size(1LL << 40);
  record.set_quality(L"高清");
  record.set_part_count(7);

  const qel::view::down_video copy(record);
  EXPECT_EQ(L"vid", copy.id);
  EXPECT_EQ(L"title", copy.title);
  EXPECT_EQ(5u, copy.play_count);
  EXPECT_EQ(3, copy.state);
  EXPECT_EQ(L"ABC", copy.stem());
  EXPECT_EQ(1LL << 40, copy.get_size());
  EXPECT_EQ(L"高清", copy.get_quality());
  EXPECT_EQ(7, copy.get_part_count());
}

TEST(TransferRecords, StartEmpty) {
  const qel::view::up_down progress;
  EXPECT_TRUE(progress.id.empty());
  EXPECT_TRUE(progress.activity.app_key.empty());
  EXPECT_FALSE(progress.flag);
  EXPECT_EQ(0, progress.status);
  EXPECT_EQ(0, progress.file_size);
  EXPECT_EQ(0, progress.speed);
  EXPECT_EQ(0, progress.percent);
  EXPECT_EQ(0u, progress.timespan);
}

}  // namespace
