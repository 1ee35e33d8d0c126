// The executor's own rules: the part plan, the texts of the upload form, the
// format of a part's URL, and the ends that come before any exchange.
#include "engine/task_exec.h"

#include "engine/setting.h"
#include "engine/thread_download_request.h"
#include "engine/upload_form.h"
#include "tests/engine/recording_watch.h"
#include "tests/platform/fail_thread_creation.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tarvex::TaskExec;
using tarvex::TaskInfo;
using tarvex_test::RecordingWatch;

// The expected values follow one rule. A plan starts from parts of 20,000,000 bytes; when more
// than 50 whole parts fit, the size is divided by 49 instead and a remainder becomes the 50th
// part. For 1,020,000,000 bytes, 51 whole parts would fit, so the part size is 1020000000 / 49 =
// 20816326, rounded down.
TEST(TaskPlan, SplitPartsWithTheDefaults) {
  struct Case {
    std::int64_t size;
    int parts;
    std::int64_t partSize;
  };
  const Case cases[] = {
      {45000000, 3, 20000000},        // the last part holds 5,000,000
      {40000000, 2, 20000000},
      {1, 1, 20000000},
      {20000000, 1, 20000000},
      {1000000001, 51, 20000000},     // 50 whole parts are not above the limit
      {1000000000, 50, 20000000},
      {1020000000, 50, 20816326},     // above the limit: 49 full parts and one of 26 bytes
      {1020000023, 49, 20816327},     // divides by 49 exactly
  };
  for (const Case& c : cases) {
    TaskInfo task;
    task.FileSize = c.size;
    TaskExec::SplitParts(task);
    EXPECT_EQ(c.parts, task.PartNum) << c.size;
    EXPECT_EQ(c.partSize, task.PartSize) << c.size;
  }
  TaskInfo last;
  last.FileSize = 1020000000;
  TaskExec::SplitParts(last);
  // 49 parts of 20816326 bytes cover 1,019,999,974 bytes, which leaves 26 for the 50th. The last
  // part's length is not stored in the plan; it is derived like this from the size, the count and
  // the part size.
  EXPECT_EQ(26, last.FileSize - (last.PartNum - 1) * last.PartSize);
}

// These codes are not the values of TaskInfo::Status. There 1 means stopped and 2 failed, while
// here 1 is a failed request and 4 a stop. A code outside 0 to 4, such as 9, gets the text for an
// unknown error.
TEST(TaskPlan, EndTexts) {
  EXPECT_STREQ("任务成功", TaskExec::EndText(0));
  EXPECT_STREQ("任务请求失败", TaskExec::EndText(1));
  EXPECT_STREQ("文件传输失败", TaskExec::EndText(2));
  EXPECT_STREQ("文件错误", TaskExec::EndText(3));
  EXPECT_STREQ("任务停止", TaskExec::EndText(4));
  EXPECT_STREQ("未知错误", TaskExec::EndText(9));
}

TEST(UploadForm, FileNameAndExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  };
  // The split is at the last dot behind the last slash, so "a.tar.gz" gives "a.tar" and "gz", and
  // the dot in the folder "a.b" does not count. A name without a dot gets the word "none" as its
  // extension, not an empty text.
  const Case cases[] = {
      {"/home/a/my clip.flv", "my clip", "flv"},
      {"/home/a/README", "README", "none"},
      {"/home/a.b/noext", "noext", "none"},
      {"/v/a.tar.gz", "a.tar", "gz"},
      {"plain.mp4", "plain", "mp4"},
  };
  for (const Case& c : cases) {
    std::string name;
    std::string extension;
    tarvex::SplitFileName(c.path, name, extension);
    EXPECT_EQ(c.name, name) << c.path;
    EXPECT_EQ(c.extension, extension) << c.path;
  }
}

TEST(UploadForm, EncodingKeepsOnlyUnreservedAscii) {
  EXPECT_EQ("my+clip", tarvex::FormEncode("my clip"));
  // The underscore is escaped although '-', '.' and '~' stay as they are.
  EXPECT_EQ("a%5Fb-c.d~e", tarvex::FormEncode("a_b-c.d~e"));
  EXPECT_EQ("%E8%A7%86%E9%A2%91", tarvex::FormEncode("\xE8\xA7\x86\xE9\xA2\x91"));  // every byte of UTF-8 text
  EXPECT_EQ("%26%3D%25%2B%2F", tarvex::FormEncode("&=%+/"));
  // The length is given because a string built from the bare literal would end at its first zero
  // byte and be empty.
  EXPECT_EQ("%00%7F%FF", tarvex::FormEncode(std::string("\0\x7f\xff", 3)));
}

TEST(DownloadRequest, FormatOfAPartsUrl) {
  struct Case {
    const char* url;
    const char* format;
  };
  // A name without a dot is returned whole, as "part" shows, and a URL without any slash gives an
  // empty format even when it has an extension.
  const Case cases[] = {
      {"http://h/v/seg1.flv?x=1", "flv"},
      {"http://h/v/seg1.mp4", "mp4"},
      {"http://h/v/part?name=a.flv", "part"},  // the query does not count
      {"http://h/v/a.b.hlv", "hlv"},
      {"noslash.flv", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format, tarvex::ThreadDownloadRequest::FormatOfUrl(c.url)) << c.url;
}

class UploadFileCheck : public ::testing::Test {
 protected:
  TaskInfo Task(const std::string& path) {
    TaskInfo task;
    task.ID = "t1";
    task.Type = ITS::TaskUpload;
    task.LocalPath = path;
    return task;
  }
  // A member of the fixture outlives the executor that each test makes in its body, so the pointer
  // given to AddWatcher stays valid until that executor is gone.
  RecordingWatch watch_;
};

TEST_F(UploadFileCheck, EmptyFileEndsAtOnceWithoutSize) {
  const auto path = qel_test::fresh_dir("check") / "empty.flv";
  qel_test::write_file(path, "");
  TaskExec exec(Task(path.string()));
  exec.AddWatcher(&watch_);
  // Start returns 0 when the task has already ended inside the call. That is why the events can be
  // read here without waiting.
  EXPECT_EQ(0, exec.Start());
  EXPECT_EQ((std::vector<int>{0, 1}), watch_.Numbers());
  EXPECT_EQ(2, watch_.End().task.Status);
  EXPECT_EQ("文件错误 - 不能上传空文件", watch_.End().error_text);
  EXPECT_FALSE(exec.IsRunning());
  EXPECT_EQ(2, exec.GetStatus());
}

TEST_F(UploadFileCheck, MissingFileEndsWithTheSystemText) {
  TaskExec exec(Task((qel_test::test_dir() / "no-such-file").string()));
  exec.AddWatcher(&watch_);
  EXPECT_EQ(0, exec.Start());
  EXPECT_EQ((std::vector<int>{0, 1}), watch_.Numbers());
  EXPECT_EQ("文件错误 - No such file or directory", watch_.End().error_text);
}

TEST_F(UploadFileCheck, UnreadableFileGivesNoDigest) {
  // A folder opens but cannot be read: the digest stage reports no digest.
  const auto folder = qel_test::fresh_dir("a-folder");
  TaskExec exec(Task(folder.string()));
  exec.AddWatcher(&watch_);
  // A return of 1 means that the work goes on after Start, so the test has to wait for the end
  // event before it reads the list.
  EXPECT_EQ(1, exec.Start());
  ASSERT_TRUE(watch_.WaitForEnd());
  EXPECT_EQ((std::vector<int>{0, 2, 3, 1}), watch_.Numbers());
  EXPECT_TRUE(watch_.Of(tarvex::EventMd5End).empty()) << "event 4 without a digest is not passed on";
  EXPECT_EQ(2, watch_.End().task.Status);
  EXPECT_EQ("文件错误 - Is a directory", watch_.End().error_text);
}

TEST_F(UploadFileCheck, WorkerThatCannotBeMadeEndsTheTask) {
  const auto path = qel_test::fresh_dir("check") / "a.flv";
  qel_test::write_file(path, "some bytes");
  qel_test::FailThreadCreation();
  TaskExec exec(Task(path.string()));
  exec.AddWatcher(&watch_);
  exec.Start();
  // The file check passes and the size is announced (event 2) before the worker is needed. The end
  // event still arrives before Start returns, as nothing waits for it here.
  EXPECT_EQ((std::vector<int>{0, 2, 1}), watch_.Numbers());
  EXPECT_EQ(2, watch_.End().task.Status);
  // Just the start of the text is compared, because what follows the dash is the reason given for
  // the failed thread.
  EXPECT_EQ(0u, watch_.End().error_text.find("未知错误 - ")) << watch_.End().error_text;
  EXPECT_FALSE(exec.IsRunning());
}

}  // namespace
