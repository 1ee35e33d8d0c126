// Upload tasks run through TaskExec against the local transfer site: the
// events, the exact bytes of the request and of the parts, the request's
// replies, retries, stops and resumption.
#include "engine/http_client.h"
#include "engine/md5.h"
#include "engine/task_exec.h"
#include "platform/net/local_address.h"
#include "tests/engine/transfer_fixture.h"
#include "tests/fakesite/fakesite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using fakesite::transfer_fault;
using tarvex_test::RecordingWatch;
using tarvex_test::TransferTest;

// A delimiter line in the body is the boundary named in the Content-Type header with two more
// dashes in front, as multipart bodies require.
const char kBoundaryLine[] = "-----------------------------7b4a6d158c9\r\n";
const char kSubmit[] = "\xE4\xB8\x8A\xE4\xBC\xA0";  // "上传"

std::vector<fakesite::request> Received(fakesite::transfer_site& site, const std::string& path) {
  std::vector<fakesite::request> found;
  for (const fakesite::request& r : site.http().requests())
    if (r.path == path) found.push_back(r);
  return found;
}

// Finds the first request sent for a part, so a retry of the same part is not looked at. partindex
// counts from 1, while PartInfo::index in the events counts from 0. When nothing matches, the
// failure is recorded and an empty request returned, because a fatal assertion cannot be used in a
// function that returns a value.
fakesite::request PartRequest(fakesite::transfer_site& site, int partindex) {
  for (const fakesite::request& r : Received(site, fakesite::transfer_site::part_path))
    if (r.header_value("partindex") == std::to_string(partindex)) return r;
  ADD_FAILURE() << "no part " << partindex << " was sent";
  return fakesite::request();
}

std::vector<int> SentPartIndexes(fakesite::transfer_site& site) {
  std::vector<int> indexes;
  for (const fakesite::request& r : Received(site, fakesite::transfer_site::part_path))
    indexes.push_back(std::stoi(r.header_value("partindex")));
  // Two parts are in flight at a time, so their order of arrival varies between runs. Sorting
  // makes the list comparable, and repeated sends of a part stay in it, which the retry test
  // counts.
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

std::string Digest(const std::string& bytes) { return fakesite::md5_hex(bytes); }

// Gives the suite its name. SetUp writes the shared settings anew for each test, so a test below
// may change them without putting them back.
class Upload : public TransferTest {};

TEST_F(Upload, FirstRunSendsEveryPartWithItsEvents) {
  const std::string bytes = fakesite::pattern(2500);
  const std::string path = File("my clip.flv", bytes);
  tarvex::TaskExec& exec = Run(UploadTask(path));

  const RecordingWatch::Event end = watch_.End();
  EXPECT_EQ(0, end.task.Status) << end.error_text;
  const std::vector<int> numbers = watch_.Numbers();
  // Six events up to the request's end, three part starts, three part ends and one task end make
  // 13. That leaves no room for the progress events 5, 8 and 11 in this list.
  ASSERT_EQ(13u, numbers.size());
  // Up to the request's end the order is fixed. After it, parts run side by side and their events
  // may interleave, so those are counted instead of compared in sequence.
  EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 6, 7}), std::vector<int>(numbers.begin(), numbers.begin() + 6));
  EXPECT_EQ(3, std::count(numbers.begin(), numbers.end(), tarvex::EventPartStart));
  EXPECT_EQ(3, std::count(numbers.begin(), numbers.end(), tarvex::EventPartEnd));
  EXPECT_EQ(1, std::count(numbers.begin(), numbers.end(), tarvex::EventTaskEnd));
  EXPECT_EQ(tarvex::EventTaskEnd, numbers.back());

  EXPECT_EQ(2500, watch_.Of(tarvex::EventFileSize).at(0).size);
  EXPECT_EQ(Digest(bytes), watch_.Of(tarvex::EventMd5End).at(0).text);
  const RecordingWatch::Event request = watch_.Of(tarvex::EventRequestEnd).at(0);
  EXPECT_EQ(3, request.task.PartNum);
  EXPECT_EQ(1000, request.task.PartSize);
  EXPECT_EQ("000", request.task.Prog);
  EXPECT_EQ(site_.base_url(), request.task.Url);
  ASSERT_EQ(1u, request.task.VideoList.size());
  // The full address of the request is kept here, apart from Url, which now holds the address for
  // the parts. A resumed task asks this stored address.
  EXPECT_EQ(site_.server_url(), request.task.VideoList[0].Url);

  EXPECT_EQ(bytes, site_.assembled("up1"));
  EXPECT_EQ(0, site_.upload("up1")->rejected);
  EXPECT_EQ(2500, end.task.AckSize);
  EXPECT_EQ(0, exec.GetStatus());
  // Waiting for the end wakes up as soon as event 1 is recorded, when the executor may still be
  // finishing. The loop gives it up to 1000 short sleeps to clear its running flag.
  for (int i = 0; i < 1000 && exec.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(exec.IsRunning()) << "cleared once event 1 has reached every watcher";
}

TEST_F(Upload, RequestFormIsExact) {
  const std::string bytes = fakesite::pattern(2500);
  Run(UploadTask(File("my clip.flv", bytes)));
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;

  const fakesite::request check = Received(site_, fakesite::transfer_site::check_path).at(0);
  EXPECT_EQ("md5=" + Digest(bytes), check.query);

  const fakesite::request post = Received(site_, fakesite::transfer_site::request_path).at(0);
  EXPECT_EQ("application/x-www-form-urlencoded", post.header_value("Content-Type"));
  // The fields go out in alphabetical order, with submit as the exception at the end. Values are
  // form-encoded, so "token 1/2" becomes "token+1%2F2", but the submit text is sent as raw UTF-8
  // bytes.
  EXPECT_EQ("clientip=" + platform::net::local_ipv4_address() +
                "&ext=flv&filename=my+clip&gsid=token+1%2F2&guid=up1&size=2500&totalmd5=" + Digest(bytes) +
                "&totalparts=3&userid=42&submit=" + kSubmit,
            post.body);
  const auto upload = site_.upload("up1");
  ASSERT_TRUE(upload);
  EXPECT_EQ("my clip", upload->filename);
  EXPECT_EQ("token 1/2", upload->gsid);
}

TEST_F(Upload, PartHeadAndBodyAreExact) {
  const std::string bytes = fakesite::pattern(4500);  // five parts, the last of 500 bytes
  Run(UploadTask(File("clip.flv", bytes), "job7"));
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;

  const fakesite::request fifth = PartRequest(site_, 5);
  // Four parts of 1000 bytes come before it, so the fifth starts at offset 4000 and holds the last
  // 500 bytes.
  const std::string slice = bytes.substr(4000);
  const std::string port = std::to_string(site_.port());
  // The field name is the task's ID followed by the zero-based index: "job7" and 4 give "job74",
  // although the header of the same request says partindex 5.
  const std::string body = std::string(kBoundaryLine) +
                           "Content-Disposition: form-data; name=\"job74\";filename=\"job74\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\n" +
                           slice + "\r\n" + kBoundaryLine +
                           "Content-Disposition: form-data; name=\"submit\"\r\n\r\n" + kSubmit + "\r\n" +
                           kBoundaryLine;
  // The whole head is compared as text, so the order of the header lines counts too.
  // Content-Length covers the complete multipart body, not just the slice, while partmd5 is the
  // digest of the slice alone.
  EXPECT_EQ("POST /upload/part HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                "\r\nConnection: close\r\nOrigin: http://127.0.0.1:" + port +
                "\r\nUser-Agent: vek-client\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nCache-Control: no-cache\r\nguid: job7\r\npartindex: 5\r\npartmd5: " + Digest(slice) +
                "\r\nuserid: 42\r\nContent-Type: multipart/form-data; "
                "boundary=---------------------------7b4a6d158c9\r\n\r\n",
            fifth.head);
  EXPECT_EQ(body, fifth.body);
  EXPECT_EQ(bytes, site_.assembled("job7"));
}

TEST_F(Upload, HeldPartsAreNotSentAgain) {
  const std::string bytes = fakesite::pattern(3500);  // four parts
  // The site claims to hold the parts with index 0, 1 and 3. Its answer becomes the plan's Prog,
  // and just the part marked 0 is sent.
  site_.hold_parts("up1", "1101");
  Run(UploadTask(File("a.flv", bytes)));
  const RecordingWatch::Event end = watch_.End();
  EXPECT_EQ(0, end.task.Status) << end.error_text;
  EXPECT_EQ((std::vector<int>{3}), SentPartIndexes(site_)) << "only the third part (index 2) is missing";
  EXPECT_EQ("1101", watch_.Of(tarvex::EventRequestEnd).at(0).task.Prog);
  const std::vector<RecordingWatch::Event> parts = watch_.Of(tarvex::EventPartEnd);
  ASSERT_EQ(1u, parts.size());
  EXPECT_EQ(2, parts[0].part.index);
  // The held parts give 1000 + 1000 + 500 bytes and the sent one 1000, which makes 3500. The short
  // last part counts with its real length, not with the part size.
  EXPECT_EQ(3500, end.task.AckSize) << "held parts count with their whole length";
}

TEST_F(Upload, ResumedTaskSkipsTheDigestAndAsksItsStoredServer) {
  const std::string bytes = fakesite::pattern(2500);
  tarvex::TaskInfo task = UploadTask(File("a.flv", bytes));
  // A first run that ended after its request, and got one part through.
  fakesite::transfer_site other;
  task.TotalMd5 = Digest(bytes);
  // The stored size must equal the file's present size. A difference makes the task start over
  // with a new digest, as the test after this one shows.
  task.FileSize = 2500;
  task.PartNum = 3;
  task.PartSize = 1000;
  tarvex::VideoItem stored;
  stored.Url = site_.server_url();
  task.VideoList.push_back(stored);
  task.Prog = "100";
  tarvex::Setting::Instance().ServerUrl = other.server_url();  // not asked: the stored server is

  Run(task);
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  const std::vector<int> numbers = watch_.Numbers();
  // Events 3 and 4 are missing because the stored digest is used again. The request itself is
  // still made.
  EXPECT_EQ((std::vector<int>{0, 2, 6, 7}), std::vector<int>(numbers.begin(), numbers.begin() + 4));
  EXPECT_EQ((std::vector<int>{2, 3}), SentPartIndexes(site_)) << "the first part is marked done";
  // This site never received the first part, so it can put together just the 1500 bytes behind it.
  EXPECT_EQ(bytes.substr(1000), site_.assembled("up1"));
  EXPECT_EQ(0u, other.http().request_count());
}

TEST_F(Upload, ChangedFileIsDigestedAndPlannedAgain) {
  const std::string bytes = fakesite::pattern(2500);
  tarvex::TaskInfo task = UploadTask(File("a.flv", bytes));
  task.TotalMd5 = Digest("an older, shorter file");
  // This is the length of the text digested above. It differs from the 2500 bytes on disk, and
  // that is what marks the stored plan as out of date.
  task.FileSize = 22;
  task.PartNum = 1;
  task.PartSize = 1000;
  // Were this mark kept, the first part of the new file would be skipped and the assembled bytes
  // would lack their first 1000.
  task.Prog = "1";
  tarvex::VideoItem stored;
  stored.Url = "http://127.0.0.1:1/upload/request";  // the old file's server: no longer asked
  task.VideoList.push_back(stored);

  Run(task);
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(Digest(bytes), watch_.Of(tarvex::EventMd5End).at(0).text);
  EXPECT_EQ(3, watch_.Of(tarvex::EventRequestEnd).at(0).task.PartNum);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SentPartIndexes(site_)) << "no part of the old file counts";
  EXPECT_EQ(bytes, site_.assembled("up1"));
}

TEST_F(Upload, KnownFileEndsWithoutParts) {
  const std::string bytes = fakesite::pattern(2500);
  site_.set_known_file(Digest(bytes), "v-777");
  Run(UploadTask(File("a.flv", bytes)));
  const RecordingWatch::Event end = watch_.End();
  EXPECT_EQ(0, end.task.Status);
  EXPECT_EQ("v-777", end.task.VideoID);
  // The check runs inside the request stage, so event 6 is sent. A file the server already has
  // ends the task there, without event 7 and without any part event.
  EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 6, 1}), watch_.Numbers());
  EXPECT_TRUE(Received(site_, fakesite::transfer_site::request_path).empty());
}

TEST_F(Upload, NecessaryUploadIsComparedWithoutCase) {
  // The reply asks for the upload and names a video ID at the same time. The bytes must be sent,
  // and the ID is still taken into the task.
  site_.set_check_reply("<root><data><NecessaryUpload>TRUE</NecessaryUpload>"
                        "<repeatVideoId>v-1</repeatVideoId></data></root>");
  Run(UploadTask(File("a.flv", "abc")));
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ("abc", site_.assembled("up1"));
  EXPECT_EQ("v-1", watch_.End().task.VideoID);
}

// The check is a shortcut, not a condition: a reply that cannot be read does not fail the task,
// and the file is sent as if it were unknown.
TEST_F(Upload, CheckThatFailsLeavesTheUploadNeeded) {
  site_.set_check_reply("not xml at all");
  Run(UploadTask(File("a.flv", "abc")));
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ("abc", site_.assembled("up1"));
}

TEST_F(Upload, RequestRepliesThatFail) {
  struct Case {
    const char* reply;
    const char* detail;  // behind "任务请求失败 - "; null: the reply text itself
  };
  // The detail is "Id:Description" when both are there and the Id alone without a description.
  // With no error Id, the reply is shown whole. Success needs all of Status 1, a usable IP and a
  // port that is not empty, so each of the later rows breaks one of these.
  const Case cases[] = {
      {"<Result><Status>0</Status><Error><Id>12</Id><Description>quota</Description></Error></Result>", "12:quota"},
      {"<Result><Status>0</Status><Error><Id>13</Id></Error></Result>", "13"},
      {"<Result><Status>0</Status></Result>", nullptr},
      {"<Result><IP>127.0.0.1</IP><Port>80</Port></Result>", nullptr},
      {"<Result><Status>1</Status><IP>127.0.0.1</IP></Result>", nullptr},
      {"<Result><Status>1</Status><IP>127.0.0.1</IP><Port></Port></Result>", nullptr},
      {"<Result><Status>1</Status><IP>a/b</IP><Port>80</Port></Result>", nullptr},
      {"<Result><Status>2</Status><IP>127.0.0.1</IP><Port>80</Port></Result>", nullptr},
      {"<html>busy</html>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Declared ahead of the executor, so it is destroyed after it and outlives the events it is
    // sent. A watcher for each case also keeps the event lists apart.
    RecordingWatch watch;
    site_.set_request_reply(c.reply);
    tarvex::TaskExec exec(UploadTask(File("a.flv", "abc")));
    exec.AddWatcher(&watch);
    exec.Start();
    ASSERT_TRUE(watch.WaitForEnd());
    EXPECT_EQ(2, watch.End().task.Status);
    EXPECT_EQ(std::string("任务请求失败 - ") + (c.detail ? c.detail : c.reply), watch.End().error_text);
    // A request that fails sends event 6 but never event 7, so a watcher must not count on a
    // request's end for each start.
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4, 6, 1}), watch.Numbers());
  }
}

TEST_F(Upload, PartRefusedWith211IsRetried) {
  const std::string bytes = fakesite::pattern(2500);
  // Two refusals use up exactly the two retries that SetUp allows. The third send is the last one
  // permitted, and it succeeds.
  site_.fault_part(2, transfer_fault::error_211, 2);
  Run(UploadTask(File("a.flv", bytes)));
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(bytes, site_.assembled("up1"));
  const std::vector<int> sent = SentPartIndexes(site_);
  EXPECT_EQ(3, std::count(sent.begin(), sent.end(), 2)) << "two refusals, then accepted";
  EXPECT_EQ(3u, watch_.Of(tarvex::EventPartEnd).size()) << "failed tries send no event 10";
}

TEST_F(Upload, RetryBudgetRunsOut) {
  tarvex::Setting::Instance().Retries = 1;
  // Five refusals are more than the budget can reach, so the end is decided by the count of
  // retries and not by the site giving in.
  site_.fault_part(1, transfer_fault::error_211, 5);
  Run(UploadTask(File("a.flv", "abc")));
  EXPECT_EQ(2, watch_.End().task.Status);
  EXPECT_EQ("文件传输失败 - 211:server busy, send the part again", watch_.End().error_text);
  EXPECT_EQ(2u, Received(site_, fakesite::transfer_site::part_path).size()) << "one try and one retry";
}

TEST_F(Upload, PartFailuresEndWithTheirTexts) {
  struct Case {
    transfer_fault fault;
    const char* text;
  };
  // The first fault is a refusal inside a reply, shown as Id and description; the second is an
  // HTTP error, shown as its status line. Unlike 211, neither is tried again, although two retries
  // are allowed and the site would fail ten times.
  const Case cases[] = {
      {transfer_fault::refuse, "文件传输失败 - 100:part refused"},
      {transfer_fault::server_error, "文件传输失败 - 500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    // Each case has a site of its own, so that the count of part requests starts from zero. Both
    // settings must follow it, or the check or the request would go to the fixture's site.
    fakesite::transfer_site site;
    tarvex::Setting::Instance().ServerUrl = site.server_url();
    tarvex::Setting::Instance().CheckMd5Url = site.check_md5_url();
    site.fault_part(1, c.fault, 10);
    RecordingWatch watch;
    RunWith(UploadTask(File("a.flv", "abc")), watch);
    EXPECT_EQ(2, watch.End().task.Status);
    EXPECT_EQ(c.text, watch.End().error_text);
    EXPECT_EQ(1u, Received(site, fakesite::transfer_site::part_path).size()) << "not worth retrying";
  }
}

// Here the exchange breaks off without a reply, in contrast to the refusals above. The cut happens
// once, and the task must end as if it had not happened, with the part present in full.
TEST_F(Upload, ConnectionCutIsRetriedByTheClient) {
  const std::string bytes = fakesite::pattern(2500);
  site_.fault_part(1, transfer_fault::hang_up, 1);
  Run(UploadTask(File("a.flv", bytes)));
  EXPECT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(bytes, site_.assembled("up1"));
}

TEST_F(Upload, StopDuringTheDigest) {
  const std::string bytes = fakesite::pattern(4 * 1024 * 1024);
  watch_.SetHook([this](const RecordingWatch::Event& e) {
    // The stop comes from inside the event handler. exec_ can be used there because Begin stores
    // the executor before it calls Start.
    if (e.number == tarvex::EventMd5Start) exec_->Stop();
  });
  Run(UploadTask(File("a.flv", bytes)));
  // Event 4 is missing, since a digest broken off halfway is not reported. The file has 4 MiB so
  // that there is still work left when the stop arrives.
  EXPECT_EQ((std::vector<int>{0, 2, 3, 1}), watch_.Numbers());
  EXPECT_EQ(1, watch_.End().task.Status);
  EXPECT_EQ(0u, site_.http().request_count());
}

TEST_F(Upload, StopDuringTheParts) {
  const std::string bytes = fakesite::pattern(2500);
  // Both parts that may run at once are held up, so neither can finish and make room for the third
  // before the stop.
  site_.fault_part(1, transfer_fault::stall, 1);
  site_.fault_part(2, transfer_fault::stall, 1);
  Begin(UploadTask(File("a.flv", bytes)));
  ASSERT_TRUE(site_.http().wait_for_requests(4, std::chrono::seconds(10)));  // check, request, two parts
  exec_->Stop();
  ASSERT_TRUE(watch_.WaitForEnd());
  EXPECT_EQ(1u, watch_.Of(tarvex::EventTaskEnd).size());
  EXPECT_EQ(1, watch_.End().task.Status);
  EXPECT_EQ(0u, watch_.End().error_text.find("任务停止 - ")) << watch_.End().error_text;
  EXPECT_EQ(4u, site_.http().request_count()) << "no part starts after the stop";
  // A part cut off by the stop sends no end event. The saver therefore leaves it unmarked, and a
  // resumed run will send it again.
  EXPECT_TRUE(watch_.Of(tarvex::EventPartEnd).empty());
}

TEST_F(Upload, SiteRefusesAPartWhoseDigestDiffers) {
  // The site checks what it gets: after a good upload, the same part sent
  // with another digest in its head line is refused as worth retrying.
  const std::string path = File("a.flv", "abc");
  Run(UploadTask(path));
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  tarvex::HttpClient client(nullptr, 0, 4000, 0, 0);
  client.AddHeader("guid", "up1");
  client.AddHeader("partindex", "1");
  // The digest of "abd" does not fit the bytes "abc" that are posted below.
  client.AddHeader("partmd5", Digest("abd"));
  client.AddHeader("userid", "42");
  char reply[8192];
  // Goes in as the size of the buffer and comes back as the length of the reply, which is how the
  // text is built below.
  int length = sizeof reply;
  // The result 0 means that the exchange took place. The refusal is in the reply's text, so a
  // caller has to look at both. The name "up10" is the ID "up1" followed by index 0, and the last
  // two arguments choose three bytes from offset 0.
  ASSERT_EQ(0, client.PostFile(site_.base_url() + site_.upload_path(), reply, length, path, "up10", 0, 3));
  EXPECT_NE(std::string::npos, std::string(reply, length).find("<Id>211</Id>")) << std::string(reply, length);
  EXPECT_EQ(1, site_.upload("up1")->rejected);
}

TEST_F(Upload, LargeFileArrivesWhole) {
  tarvex::Setting::Instance().PartSize = 20000000;
  tarvex::Setting::Instance().Timeout = 60000;
  // A pattern whose period (a prime) divides no part size, so that a part
  // sent twice, shifted or in the wrong place shows.
  const std::string block = fakesite::pattern(999983);
  // The loop below appends 200 whole blocks, 199,996,600 bytes, and then a piece of 3,400 to reach
  // exactly 200,000,000. With parts of 20,000,000 bytes this makes ten full parts.
  std::string bytes;
  bytes.reserve(200 * 1000 * 1000);
  while (bytes.size() < 200 * 1000 * 1000) bytes.append(block, 0, std::min(block.size(), 200 * 1000 * 1000 - bytes.size()));
  const std::string path = File("large.mp4", bytes);
  Run(UploadTask(path), std::chrono::minutes(5));  // a bound for a stuck task, not a speed goal
  ASSERT_EQ(0, watch_.End().task.Status) << watch_.End().error_text;
  EXPECT_EQ(10, watch_.Of(tarvex::EventRequestEnd).at(0).task.PartNum);
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two texts of 200 MB.
  EXPECT_TRUE(site_.assembled("up1") == bytes);
  EXPECT_EQ(0, site_.upload("up1")->rejected);
}

}  // namespace
