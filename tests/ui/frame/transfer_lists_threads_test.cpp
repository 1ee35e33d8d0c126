// The frame's lists under several threads: the engines' threads posting
// progress while the UI thread deletes rows, and request threads showing
// my-videos items at once.
#include "tests/support/temp_dir.h"
#include "tests/ui/frame/transfer_frame_fixture.h"

#include "client/ui/views/frame_messages.h"

#include <set>
#include <thread>

namespace {

using platform::skin::control;

// Worker threads post progress or show my-videos items on one frame, while the test's thread acts
// as the UI thread and handles the queue. Each test joins its workers and pumps once more before
// it reads the lists, so the checks see the settled result.
class TransferListThreads : public qel_test::transfer_frame {};

TEST_F(TransferListThreads, ProgressFromThreeThreadsWhileRowsAreDeleted) {
  const int rows = 24;
  for (int i = 0; i < rows; ++i) ASSERT_TRUE(running_download(L"t" + std::to_wstring(i), L"title"));
  backend->pump();
  // Without a running download the status line would be empty and could not show the last speed
  // checked at the end.
  frame->running_downloads = 3;

  std::vector<std::thread> engines;
  for (int e = 0; e < 3; ++e) {
    engines.emplace_back([this, e, rows] {
      for (int round = 0; round < 20; ++round) {
        // Thread e takes rows e, e+3, e+6 and so on; thread 1 takes 1, 4, up to 22. One thread
        // alone writes a given row, so its rounds arrive in order and the last speed is 19kb/s.
        for (int i = e; i < rows; i += 3) {
          auto row = std::make_unique<qel::task_row>();
          // The capital T also checks that rows are matched in any case.
          row->id = L"T" + std::to_wstring(i);
          row->state = 2;
          row->speed = std::to_wstring(round) + L"kb/s";
          row->remaining = L"00:00:01";
          frame->post(qel::UM_DOWNLOAD_UPDATE, 0, std::move(row));
        }
      }
    });
  }
  // The UI thread deletes every other row meanwhile, handling posts between.
  for (int i = 0; i < rows; i += 2) {
    backend->pump();
    EXPECT_EQ(1, frame->RemoveRowByKey(L"xiazaizhong_listboxex", L"t" + std::to_wstring(i)));
  }
  for (std::thread& t : engines) t.join();
  backend->pump();

  const std::vector<std::wstring> left = rows_of(ctl().xiazaizhong_listboxex);
  // The even rows are gone, so 12 of the 24 remain.
  ASSERT_EQ(static_cast<std::size_t>(rows / 2), left.size());
  for (const std::wstring& id : left) {
    const control row = frame->FindRow(ctl().xiazaizhong_listboxex, id);
    EXPECT_EQ(L"19kb/s", row.first_child().next_sibling().next_sibling().next_sibling().text()) << id;
  }
  // Each thread's last post is from round 19, so whichever thread finishes last leaves this speed
  // in the line.
  EXPECT_NE(std::wstring::npos, ctl().static_downloadnum.text().find(L"19kb/s"));
}

TEST_F(TransferListThreads, TwoRequestThreadsShowMyVideosWithTheirOwnPictures) {
  const boost::filesystem::path picture = qel_test::fresh_dir("my_video_pictures") / "p.png";
  qel_test::write_file(picture, "picture");
  const int each = 15;
  auto show = [&](const std::wstring& prefix, bool published) {
    for (int i = 0; i < each; ++i) {
      qel::my_video_row row;
      row.id = prefix + std::to_wstring(i);
      row.title = L"title " + row.id;
      row.image = platform::from_path(picture);
      if (published) frame->ShowPublishedVideo(row);
      else frame->ShowPendingVideo(row);
    }
  };
  // Two threads fill the published list together and the third fills the pending one. The prefixes
  // keep their ids apart, while all the items load the same picture file.
  std::thread first(show, L"a", true), second(show, L"b", true), third(show, L"c", false);
  first.join();
  second.join();
  third.join();
  backend->pump();

  std::set<std::wstring> images;
  std::size_t shown = 0;
  for (const control list : {ctl().yifabu_listboxex, ctl().chulizhong_listboxex}) {
    for (const std::wstring& id : rows_of(list)) {
      const control item = frame->FindRow(list, id);
      EXPECT_TRUE(item.props().visible) << id;
      images.insert(item.first_child().props().image);
      ++shown;
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(3 * each), shown);
  // A set drops repeats, so 45 names for 45 items means that each has its own.
  EXPECT_EQ(shown, images.size());  // no two items share a resource name
  EXPECT_FALSE(images.count(L""));
}

}  // namespace
