// The views' texts with the English table (a process of its own: the switch
// lasts for the rest of the run).
#include "client/controllers/up_video.h"
#include "client/core/ui_text.h"
#include "client/ui/views/my_views.h"
#include "platform/folders/folders.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/views/recording_frame.h"

namespace {

// The recording frame is a member, so it is built before SetUp runs. The views are locals of the
// test and are built after the switch.
class EnglishViews : public qel_test::headless_ui {
 protected:
  void SetUp() override { qel::use_english_texts(); }
  qel_test::recording_frame frame;
};

TEST_F(EnglishViews, PicturesComeFromTheEnglishSkinFolderAndCountsSayMessages) {
  qel::my_videos_view videos;
  videos.set_frame(&frame);
  qel::view::up_video v;
  v.id = L"w";
  // One record is shown twice and only the last argument differs: 9 leads to ShowPendingVideo with
  // none.jpg, 10 to ShowRejectedVideo with reject.jpg. Nothing is pumped in between, because these
  // frame operations run on the calling thread.
  videos.show_list({qel::view::copy_of(v)}, 9);
  videos.show_list({qel::view::copy_of(v)}, 10);
  const std::wstring folder = platform::from_path(platform::program_folder());
  EXPECT_EQ(folder + L"/Skin_EN/none.jpg", frame.calls_named("ShowPendingVideo").at(0).b);
  EXPECT_EQ(folder + L"/Skin_EN/reject.jpg", frame.calls_named("ShowRejectedVideo").at(0).b);

  qel::my_message_view messages;
  messages.set_frame(&frame);
  qel::message_counts counts;
  counts.total = 1;
  messages.show_item(qel::view::copy_of(counts), 0);
  counts.total = 2;
  counts.unread = 1;
  messages.show_item(qel::view::copy_of(counts), 0);
  messages.set_count(3);
  const auto labels = frame.calls_named("SetLabelText");
  // Each show_item sets two labels, the total and then the unread part, and set_count sets one: 2
  // + 2 + 1 = 5. Labels 0 and 2 are therefore the totals, with "message" for 1 and "messages" for
  // 2.
  ASSERT_EQ(5u, labels.size());
  EXPECT_EQ(L"Total 1 message, ", labels[0].b);
  EXPECT_EQ(L"Total 2 messages, ", labels[2].b);
  EXPECT_EQ(L"include 1 unread", labels[3].b);
  EXPECT_EQ(L"3", labels[4].b);
}

}  // namespace
