// Progress of whole tasks as the client hears it: the executor moves real
// parts to and from the local transfer site, and the event relay turns its
// events into the client's calls. The parts are small and end in
// milliseconds, long before the channel's first 2 s report, so everything
// the client hears of them comes from their ends. The relay's clock steps
// 600 ms at each look, past its 500 ms throttle, so no sample is held back
// by the machine's speed and the test waits for nothing but the transfers.
#include "engine/task_callback.h"
#include "tests/engine/recording_callback.h"
#include "tests/engine/transfer_fixture.h"
#include "tests/fakesite/fakesite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using tarvex_test::RecordingCallBack;

class PartProgress : public tarvex_test::TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    ASSERT_TRUE(relay_.Start());
  }
  void TearDown() override {
    exec_.reset();
    relay_.Stop();
  }

  // Runs the task, reporting to the relay too, until the client has its end.
  void RunReported(const tarvex::TaskInfo& task) {
    exec_ = std::make_unique<tarvex::TaskExec>(task);
    exec_->AddWatcher(&watch_);
    exec_->AddWatcher(&relay_);
    exec_->Start();
    ASSERT_TRUE(client_.WaitForEnds(1));
    ASSERT_EQ(0, client_.Ends()[0].Result);
  }

  // The client heard of every part's end just after a progress report, and
  // the reports rose to the whole file, each with a speed.
  void ExpectAReportAtEveryPartEnd(int parts, std::int64_t fileSize) {
    const std::vector<RecordingCallBack::Call> calls = client_.Calls();
    int ends = 0;
    int previousPercent = -1;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const RecordingCallBack::Call& call = calls[i];
      if (call.what == 'p') {
        const ITS::VekTaskProg& p = call.progress;
        EXPECT_EQ(fileSize, p.FileSize);
        EXPECT_GT(p.Speed, 0) << "report " << i;
        EXPECT_GT(p.Percent, previousPercent) << "report " << i;
        previousPercent = p.Percent;
      }
      if (call.what == 's' && call.status.Kind == ITS::StatusPartEnd) {
        ++ends;
        ASSERT_GT(i, 0u);
        EXPECT_EQ('p', calls[i - 1].what) << "no report before the end of part " << ends;
      }
    }
    EXPECT_EQ(parts, ends);
    EXPECT_EQ(10000, previousPercent);
  }

  RecordingCallBack client_;
  std::atomic<std::uint32_t> tick_{0};
  tarvex::TaskCallback relay_{&client_, nullptr, [this] { return tick_ += 600; }};
};

TEST_F(PartProgress, AnUploadOfShortPartsIsReportedAtEachPartsEnd) {
  const std::string bytes = fakesite::pattern(4500);  // five parts of 1000 bytes, the last of 500
  RunReported(UploadTask(File("short.flv", bytes)));
  ExpectAReportAtEveryPartEnd(5, 4500);
}

TEST_F(PartProgress, ADownloadOfShortPartsIsReportedAtEachPartsEnd) {
  fakesite::video_streams video;
  video.title = "short";
  std::int64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "short" + std::to_string(i) + ".flv";
    const std::string bytes = fakesite::pattern(3000 + 100 * static_cast<std::size_t>(i)) + name;
    total += static_cast<std::int64_t>(bytes.size());
    video.sd.push_back({site_.add_segment(name, bytes), "10"});
  }
  site_.add_video("v1", video);
  RunReported(DownloadTask("v1"));
  ExpectAReportAtEveryPartEnd(4, total);
}

}  // namespace
