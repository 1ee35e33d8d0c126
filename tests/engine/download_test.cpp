// Download tasks run through TaskExec against the local transfer site: the
// address query, the choice of a stream by probing, the part files, failures,
// stops and resumption.
#include "engine/task_exec.h"
#include "tests/engine/transfer_fixture.h"
#include "tests/fakesite/fakesite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fakesite::transfer_fault;
using fakesite::video_part;
using fakesite::video_streams;
using tarvex_test::RecordingWatch;
using tarvex_test::TransferTest;

// Adds to the transfer fixture what the download tests compare against: the segments' bytes by
// name, the part files on disk and the number of address queries the site has seen.
class Download : public TransferTest {
 protected:
  // Segments name0..name<count-1> of distinct sizes; their parts for a list.
  std::vector<video_part> Segments(const std::string& name, int count, std::size_t size = 3000) {
    std::vector<video_part> parts;
    for (int i = 0; i < count; ++i) {
      const std::string segment = name + std::to_string(i) + ".flv";
      // The length grows by 100 with the index and the name is appended, so mixed-up parts show in
      // both size and content: sd0.flv has 3007 bytes, sd1.flv 3107, sd2.flv 3207.
      bytes_[segment] = fakesite::pattern(size + static_cast<std::size_t>(i) * 100) + segment;
      // Durations are text, as the site's lists carry them: "10", "11" and so on.
      parts.push_back({site_.add_segment(segment, bytes_[segment]), std::to_string(10 + i)});
    }
    return parts;
  }

  std::string PartFile(const tarvex::TaskInfo& task, int index) {
    return qel_test::slurp(tarvex::TaskExec::PartFileName(task, index));
  }

  std::size_t AddressQueries() {
    // Counts the site's logged requests for the address path, leaving out probes and downloads of
    // segments.
    std::size_t count = 0;
    for (const fakesite::request& r : site_.http().requests())
      if (r.path == fakesite::transfer_site::address_path) ++count;
    return count;
  }

  std::map<std::string, std::string> bytes_;
};

TEST_F(Download, KnownAddressIsFetchedWithoutQuery) {
  const std::string bytes = fakesite::pattern(5000);
  tarvex::TaskInfo task = DownloadTask("v1");
  // With Url set the task has its address already, so the site is not asked for one and no video
  // is added to it.
  task.Url = site_.add_segment("whole.mp4", bytes);
  task.Extra.Title = "as the client set it";
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  ASSERT_EQ(0, end.task.Status) << end.error_text;
  EXPECT_EQ(0u, AddressQueries());
  // The order of events is part of the contract with the client. 1 comes last as the task's end,
  // and 9 and 10 enclose the single part.
  EXPECT_EQ((std::vector<int>{0, 6, 2, 7, 9, 10, 1}), watch_.Numbers());
  EXPECT_EQ(1, end.task.PartNum);
  EXPECT_EQ(5000, end.task.FileSize);
  EXPECT_EQ("mp4", end.task.Extra.Format);
  // Quality tells which source was used: 0 for this direct address, 1 for the hd list and 2 for
  // the sd list in the tests below.
  EXPECT_EQ(0, end.task.Extra.Quality);
  EXPECT_EQ("as the client set it", end.task.Extra.Title);
  EXPECT_EQ(bytes, PartFile(task, 0));
  EXPECT_EQ(2u, site_.segment_requests("whole.mp4")) << "one probe, one download";
}

TEST_F(Download, SdIsTakenWhenEveryListAnswers) {
  video_streams video;
  video.title = "three streams";
  // The lists have 3, 2 and 1 parts, so the part count alone already shows which one was taken.
  video.sd = Segments("sd", 3);
  video.hd = Segments("hd", 2);
  video.plain = Segments("plain", 1);
  site_.add_video("v1", video);
  const tarvex::TaskInfo task = DownloadTask("v1");
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  ASSERT_EQ(0, end.task.Status) << end.error_text;
  EXPECT_EQ(1u, AddressQueries());
  EXPECT_EQ("three streams", end.task.Extra.Title);
  EXPECT_EQ(2, end.task.Extra.Quality);
  EXPECT_EQ(3, end.task.PartNum);
  EXPECT_EQ("flv", end.task.Extra.Format);
  std::int64_t total = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "sd" + std::to_string(i) + ".flv";
    EXPECT_EQ(bytes_[name], PartFile(task, i)) << name;
    EXPECT_EQ(site_.segment_url(name), end.task.VideoList.at(i).Url);
    EXPECT_EQ(10 + i, end.task.VideoList.at(i).Duration);
    total += static_cast<std::int64_t>(bytes_[name].size());
  }
  // The total is 3007 + 3107 + 3207 = 9321, and it has to agree in the task's file size, its
  // acknowledged size and the file size event.
  EXPECT_EQ(total, end.task.FileSize);
  EXPECT_EQ(total, end.task.AckSize);
  EXPECT_EQ(total, watch_.Of(tarvex::EventFileSize).at(0).size);
  // The hd list is not even probed once the sd list has answered in full.
  EXPECT_EQ(0u, site_.segment_requests("hd0.flv"));

  const std::vector<int> numbers = watch_.Numbers();
  EXPECT_EQ((std::vector<int>{0, 6, 2, 7}), std::vector<int>(numbers.begin(), numbers.begin() + 4));
  // Parts may overlap, so their events are counted instead of compared in order; only the first
  // four and the last have a fixed place.
  EXPECT_EQ(3, std::count(numbers.begin(), numbers.end(), tarvex::EventPartStart));
  EXPECT_EQ(3, std::count(numbers.begin(), numbers.end(), tarvex::EventPartEnd));
  EXPECT_EQ(tarvex::EventTaskEnd, numbers.back());
}

TEST_F(Download, ListWithAnUnreachablePartIsPassedOver) {
  video_streams video;
  video.title = "t";
  video.sd = Segments("sd", 2);
  // This address belongs to no segment the site holds. One such part rules out the whole sd list,
  // although its first two parts could be fetched.
  video.sd.push_back({site_.segment_url("missing.flv"), "5"});
  video.hd = Segments("hd", 2);
  site_.add_video("v1", video);
  const tarvex::TaskInfo task = DownloadTask("v1");
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  ASSERT_EQ(0, end.task.Status) << end.error_text;
  // The hd list stands in: quality 1, two parts, 3007 + 3107 = 6114 bytes.
  EXPECT_EQ(1, end.task.Extra.Quality);
  EXPECT_EQ(2, end.task.PartNum);
  EXPECT_EQ(static_cast<std::int64_t>(bytes_["hd0.flv"].size() + bytes_["hd1.flv"].size()), end.task.FileSize);
  EXPECT_EQ(bytes_["hd1.flv"], PartFile(task, 1));
}

TEST_F(Download, RedirectedPartIsStoredAtItsFinalAddress) {
  video_streams video;
  video.title = "t";
  const std::string bytes = fakesite::pattern(4000);
  // The query string checks that the format is still found as flv when the address goes on after
  // the extension.
  const std::string final_url = site_.add_segment("real/seg1.flv?x=1", bytes);
  site_.add_redirect("hop2", final_url);
  // Two redirects in a row: hop1 leads to hop2, which leads to the real segment.
  video.plain.push_back({site_.add_redirect("hop1", site_.segment_url("hop2")), "7"});
  site_.add_video("v1", video);
  const tarvex::TaskInfo task = DownloadTask("v1");
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  ASSERT_EQ(0, end.task.Status) << end.error_text;
  EXPECT_EQ(final_url, end.task.VideoList.at(0).Url);
  EXPECT_EQ("flv", end.task.Extra.Format);
  EXPECT_EQ(bytes, PartFile(task, 0));
  // The one request to hop1 is the probe's; a download that used the address from the list would
  // make it two.
  EXPECT_EQ(1u, site_.segment_requests("hop1")) << "the download goes to the final address directly";
}

// Each case ends before probing, with status 2 and an error text made from the site's code and
// message.
TEST_F(Download, QueryFailures) {
  struct Case {
    const char* vid;
    video_streams video;
    const char* text;
  };
  // This video has a part but no title, and the next has a title but no parts; either lack makes
  // the query fail. The second sets no message, so the text ends in the default "ok".
  video_streams untitled;
  untitled.plain = Segments("p", 1);
  untitled.code = "101";
  untitled.msg = "video offline";
  video_streams empty;
  empty.title = "no parts";
  empty.code = "102";
  const Case cases[] = {
      {"untitled", untitled, "任务请求失败 - 101:video offline"},
      {"empty", empty, "任务请求失败 - 102:ok"},
      {"unknown", video_streams(), "任务请求失败 - 404:no such video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vid);
    // The unknown video is left out of the site, which then answers with its own 404 and message.
    if (std::string(c.vid) != "unknown") site_.add_video(c.vid, c.video);
    // A watch per case, so the event list compared below holds the events of one task.
    RecordingWatch watch;
    RunWith(DownloadTask(c.vid), watch);
    EXPECT_EQ(2, watch.End().task.Status);
    EXPECT_EQ(c.text, watch.End().error_text);
    EXPECT_EQ((std::vector<int>{0, 6, 1}), watch.Numbers());
  }
}

TEST_F(Download, ProbeFailures) {
  struct Case {
    transfer_fault fault;
    const char* text;
  };
  const Case cases[] = {
      {transfer_fault::not_found, "任务请求失败 - 404 Not Found"},
      {transfer_fault::no_length, "任务请求失败 - 服务器未返回文件长度"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string vid = "v" + std::to_string(n++);
    SCOPED_TRACE(vid);
    video_streams video;
    video.title = "t";
    video.plain = Segments(vid + "-", 2);
    // The first part probes well and the second fails, with no other list to turn to, so the task
    // fails with the reason of that probe.
    site_.fault_segment(vid + "-1.flv", c.fault, 1);
    site_.add_video(vid, video);
    RecordingWatch watch;
    RunWith(DownloadTask(vid), watch);
    EXPECT_EQ(2, watch.End().task.Status);
    EXPECT_EQ(c.text, watch.End().error_text);
    // Compared with a failed query there is a 2 before the end: the address query had succeeded.
    // No 7 follows, because no list passed the probes.
    EXPECT_EQ((std::vector<int>{0, 6, 2, 1}), watch.Numbers());
  }
}

// A task that brings its part list goes on from what is on disk. Prog holds one digit per part, 1
// for done, but a part counts as done only if its file is there too.
TEST_F(Download, ResumedTaskMovesOnlyThePartsNotDone) {
  tarvex::TaskInfo task = DownloadTask("v1");
  const std::vector<video_part> parts = Segments("seg", 4);
  for (const video_part& part : parts) task.VideoList.push_back({std::stoi(part.duration), part.url});
  task.PartNum = 4;
  // Starts as 1011; the missing file of part 2 turns it into 1001 by the time the request phase
  // ends.
  task.Prog = "1011";
  // Parts 0 and 3 are done and on disk; part 1 is not done and its file was
  // cut short; part 2 is marked done but its file is gone.
  qel_test::write_file(tarvex::TaskExec::PartFileName(task, 0), "kept 0");
  qel_test::write_file(tarvex::TaskExec::PartFileName(task, 1), "cut");
  qel_test::write_file(tarvex::TaskExec::PartFileName(task, 3), "kept 3");
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  ASSERT_EQ(0, end.task.Status) << end.error_text;
  EXPECT_EQ(0u, AddressQueries());
  const std::vector<int> numbers = watch_.Numbers();
  // No 6 and no 2: query and probes are both skipped when the list is already known.
  EXPECT_EQ((std::vector<int>{0, 7}), std::vector<int>(numbers.begin(), numbers.begin() + 2));
  EXPECT_EQ("1001", watch_.Of(tarvex::EventRequestEnd).at(0).task.Prog);
  // "kept 0" and "kept 3" have 6 bytes each.
  EXPECT_EQ(12, watch_.Of(tarvex::EventRequestEnd).at(0).task.AckSize) << "the two kept files";
  // Requests per segment: the kept parts cause none, and parts 1 and 2 one each, which also shows
  // that they are not probed first.
  const std::size_t gets[] = {0, 1, 1, 0};
  const std::string files[] = {"kept 0", bytes_["seg1.flv"], bytes_["seg2.flv"], "kept 3"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gets[i], site_.segment_requests("seg" + std::to_string(i) + ".flv")) << i;
    EXPECT_EQ(files[i], PartFile(task, i)) << i;
  }
}

TEST_F(Download, PartFailureAndRecovery) {
  tarvex::TaskInfo task = DownloadTask("v1");
  // Giving the list up front skips query and probes, so the faults below hit the downloads
  // themselves.
  for (const video_part& part : Segments("seg", 3)) task.VideoList.push_back({0, part.url});
  task.PartNum = 3;
  // A body cut short is fetched again by the client itself.
  site_.fault_segment("seg0.flv", transfer_fault::cut, 1);
  // A part that keeps failing ends the task once no other part runs.
  site_.fault_segment("seg2.flv", transfer_fault::not_found, 100);
  Run(task);

  const RecordingWatch::Event end = watch_.End();
  // Status 2 marks a failed task. The parts that did arrive stay on disk, which is what a later
  // resumption builds on.
  EXPECT_EQ(2, end.task.Status);
  EXPECT_EQ("文件传输失败 - 404 Not Found", end.error_text);
  EXPECT_EQ(bytes_["seg0.flv"], PartFile(task, 0));
  EXPECT_EQ(bytes_["seg1.flv"], PartFile(task, 1));
  // The failed part gets no end event; the two are for parts 0 and 1.
  EXPECT_EQ(2u, watch_.Of(tarvex::EventPartEnd).size());
  EXPECT_EQ(1u, watch_.Of(tarvex::EventTaskEnd).size());
}

TEST_F(Download, BodyWithoutLengthIsReadToTheEnd) {
  tarvex::TaskInfo task = DownloadTask("v1");
  for (const video_part& part : Segments("seg", 1)) task.VideoList.push_back({0, part.url});
  task.PartNum = 1;
  // The same fault makes a probe fail in ProbeFailures. Here the list is known and nothing is
  // probed, so the end of the stream marks the end of the part.
  site_.fault_segment("seg0.flv", transfer_fault::no_length, 1);
  Run(task);
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(bytes_["seg0.flv"], PartFile(task, 0));
  // Without an announced length the acknowledged size comes from the bytes read: 3000 plus the 8
  // of the name.
  EXPECT_EQ(static_cast<std::int64_t>(bytes_["seg0.flv"].size()), watch_.End().task.AckSize);
}

TEST_F(Download, StopDuringTheParts) {
  tarvex::TaskInfo task = DownloadTask("v1");
  for (const video_part& part : Segments("seg", 4)) task.VideoList.push_back({0, part.url});
  task.PartNum = 4;
  // Both of the first two parts stall, so neither finishes and makes room for the next one before
  // the stop.
  site_.fault_segment("seg0.flv", transfer_fault::stall, 1);
  site_.fault_segment("seg1.flv", transfer_fault::stall, 1);
  Begin(task);
  // Waiting for both requests makes sure that the stop arrives during the transfers and not before
  // them.
  ASSERT_TRUE(site_.http().wait_for_requests(2, std::chrono::seconds(10)));
  exec_->Stop();
  ASSERT_TRUE(watch_.WaitForEnd());
  // Status 1 is a stopped task, as opposed to 2 for a failed one.
  EXPECT_EQ(1, watch_.End().task.Status);
  EXPECT_EQ(1u, watch_.Of(tarvex::EventTaskEnd).size());
  EXPECT_EQ(0u, watch_.End().error_text.find("任务停止 - ")) << watch_.End().error_text;
  EXPECT_EQ(2u, site_.http().request_count()) << "no part starts after the stop";
}

TEST_F(Download, StopDuringTheProbes) {
  video_streams video;
  video.title = "t";
  video.sd = Segments("sd", 2);
  site_.fault_segment("sd0.flv", transfer_fault::stall, 1);
  site_.add_video("v1", video);
  Begin(DownloadTask("v1"));
  ASSERT_TRUE(site_.http().wait_for_requests(2, std::chrono::seconds(10)));  // query and first probe
  exec_->Stop();
  ASSERT_TRUE(watch_.WaitForEnd());
  EXPECT_EQ(1, watch_.End().task.Status);
  // The list ends as it does for a failed probe; only the status tells a stop from a failure.
  EXPECT_EQ((std::vector<int>{0, 6, 2, 1}), watch_.Numbers());
}

TEST_F(Download, StopDuringAPauseBetweenAttempts) {
  // A part whose body is cut every time waits between its attempts; a stop
  // in such a pause (ten minutes here) ends the task at once.
  tarvex::Setting::Instance().RetryPause = 600000;
  tarvex::TaskInfo task = DownloadTask("v1");
  for (const video_part& part : Segments("seg", 1)) task.VideoList.push_back({0, part.url});
  task.PartNum = 1;
  site_.fault_segment("seg0.flv", transfer_fault::cut, 100);
  Begin(task);
  // The stop may come while the body is still arriving or in the pause after it; in both cases the
  // task has to end without a second request.
  ASSERT_TRUE(site_.http().wait_for_requests(1, std::chrono::seconds(10)));
  exec_->Stop();
  if (!watch_.WaitForEnd()) {
    // The stop did not reach the pause: end the process rather than wait ten minutes.
    std::fprintf(stderr, "the stop did not end the pause\n");
    // _Exit runs no destructors, so nothing gets to wait for the task that is still in its pause.
    std::_Exit(1);
  }
  EXPECT_EQ(1, watch_.End().task.Status);
  EXPECT_EQ(1u, site_.http().request_count()) << "no attempt after the stop";
}

TEST_F(Download, HeadsWithLowerCaseNames) {
  // The address query, a redirected part and the part bodies from a server
  // that names its head lines in lower case.
  site_.http().lower_case_head_names(true);
  video_streams video;
  video.title = "lower";
  video.sd = Segments("sd", 2);
  // The second part now goes through a redirect, so the location line is read in lower case too;
  // the task must still store the final address.
  video.sd[1].url = site_.add_redirect("moved.flv", video.sd[1].url);
  site_.add_video("v1", video);
  const tarvex::TaskInfo task = DownloadTask("v1");
  Run(task);
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(bytes_["sd0.flv"], PartFile(task, 0));
  EXPECT_EQ(bytes_["sd1.flv"], PartFile(task, 1));
  EXPECT_EQ(site_.segment_url("sd1.flv"), watch_.End().task.VideoList.at(1).Url);
  EXPECT_EQ(static_cast<std::int64_t>(bytes_["sd0.flv"].size() + bytes_["sd1.flv"].size()),
            watch_.End().task.FileSize);
}

TEST_F(Download, SeveralSegmentsArriveWhole) {
  // Six parts with three allowed at once, so parts run side by side and later ones follow as
  // earlier ones finish.
  tarvex::Setting::Instance().ParallelParts = 3;
  video_streams video;
  video.title = "big";
  // Each segment is a little over 3 MiB, 3145728 bytes plus the index step and the name, so a body
  // takes many reads and mixed-up data between parallel parts would show.
  video.hd = Segments("hd", 6, 3 * 1024 * 1024);
  site_.add_video("v1", video);
  const tarvex::TaskInfo task = DownloadTask("v1");
  Run(task);
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "hd" + std::to_string(i) + ".flv";
    // EXPECT_TRUE keeps megabytes of content out of the output on a mismatch; the name tells which
    // part differs.
    EXPECT_TRUE(bytes_[name] == PartFile(task, i)) << name;
  }
}

}  // namespace
