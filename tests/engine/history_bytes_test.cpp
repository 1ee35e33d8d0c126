// The history file after each change holds the very bytes the XML library's
// serializer writes for the whole document, although the store serialises
// again only the tasks that changed.
#include "engine/history_format.h"
#include "engine/task_history.h"
#include "tests/engine/history_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using qel_test::DownloadTask;
using qel_test::HistoryPath;
using qel_test::UploadTask;
using tarvex::TaskHistory;
using tarvex::TaskInfo;

using Step = std::function<void(TaskHistory&)>;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

Step Save(const TaskInfo& task) {
  return [task](TaskHistory& store) { store.SaveTask(task); };
}
Step Update(const std::string& id, const TaskInfo& task, int mask) {
  return [=](TaskHistory& store) { store.UpdateTask(id, task, mask); };
}
Step Remove(const std::string& id) {
  return [id](TaskHistory& store) { store.RemoveTask(id); };
}
Step Clear() {
  return [](TaskHistory& store) { store.Clear(); };
}

// The text of one "Task" element as the store writes it.
std::string TaskText(const TaskInfo& task) {
  const std::string scratch = (qel_test::test_dir() / "scratch.xml").string();
  {
    boost::filesystem::remove(scratch);
    TaskHistory store;
    if (!tarvex::CreateHistoryFile(scratch) || store.Load(scratch) != 0) return std::string();
    store.SaveTask(task);
  }
  const std::string text = qel_test::slurp(scratch);
  const std::string::size_type from = text.find("<Task>");
  return text.substr(from, text.rfind("</Task>") + 7 - from);
}

std::string HistoryOf(const std::string& content) {
  return kDeclaration + "<Root><History>" + content + "</History></Root>";
}

// One task in each state the saver leaves it in, in the order of a run.
TaskInfo Planned(TaskInfo task) {
  task.Status = 4;
  task.FileSize = task.Extra.FileSize = 3000000000LL;
  task.TotalMd5 = task.Extra.Md5 = "0cc175b9c0f1b6a831c399e269772661";
  task.PartNum = 3;
  task.PartSize = 1000000000LL;
  task.Prog = "000";
  task.VideoID = "XMTI \xe8\xa7\x86";
  task.VideoList = {{30, "http://cdn/a?x=1&y=<2>"}, {45, ""}};
  task.Extra.Title = "\xe6\x96\xb0 & <new> \"title\"\r\n";
  task.Extra.Format = "hd2";
  task.Extra.Quality = 2;
  return task;
}

// Equal bytes, or where they first differ (the files are too long to print whole).
::testing::AssertionResult SameBytes(const std::string& want, const std::string& got) {
  if (want == got) return ::testing::AssertionSuccess();
  const std::size_t at = std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure() << "the bytes differ at " << at << " (sizes " << want.size() << ", "
                                       << got.size() << "): the serializer's \"" << want.substr(from, 100)
                                       << "\", the store's \"" << got.substr(from, 100) << "\"";
}

// Runs each step on the store that has kept its texts since its load, and on
// a store that has just loaded the file as it was before the step. A store
// that has just loaded cuts its texts out of the whole document's
// serialisation, so its bytes are the serializer's; both files must be alike.
void ExpectSerializerBytes(const std::string& start, const std::vector<Step>& steps) {
  const std::string reference = (qel_test::test_dir() / "reference.xml").string();
  qel_test::write_file(HistoryPath(), start);
  TaskHistory store;
  ASSERT_GE(store.Load(HistoryPath()), 0);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    qel_test::write_file(reference, qel_test::slurp(HistoryPath()));
    TaskHistory fresh;
    ASSERT_GE(fresh.Load(reference), 0);
    steps[i](store);
    steps[i](fresh);
    ASSERT_TRUE(SameBytes(qel_test::slurp(reference), qel_test::slurp(HistoryPath())));
  }
}

TEST(HistoryBytes, AfterEveryChangeTheyAreTheSerializers) {
  TaskInfo title = DownloadTask("t");
  title.Extra.Title = "\xe4\xb8\xad\xe6\x96\x87\xe6\xa0\x87\xe9\xa2\x98 \xf0\x9f\x8e\xac";
  TaskInfo markup = DownloadTask("m");
  markup.Extra.Title = "a & b < c > d \"q\" 'x'\r\nend";
  markup.LocalPath = "/v/&<>\"'\r";
  TaskInfo empty = UploadTask("e");
  empty.Token.clear();
  empty.Extra.Title.clear();
  TaskInfo cleared = Planned(empty);
  cleared.Prog.clear();
  cleared.TotalMd5.clear();
  cleared.Extra.Md5.clear();

  // A file written by hand: white space between the elements, an incomplete
  // "Task" (no "Custom") that the store keeps as it is, then a complete one.
  const std::string spaced =
      kDeclaration + "<Root>\n  <History>\n    <Task><ID>half</ID><Status>3</Status><Extra/></Task>\n    " +
      TaskText(UploadTask("c")) + "\n  </History>\n</Root>\n";

  // 1,000 tasks, uploads and downloads in turn, written once and renamed.
  const std::string texts[] = {TaskText(UploadTask("ID")), TaskText(DownloadTask("ID"))};
  std::string thousand;
  for (int i = 0; i < 1000; ++i) {
    std::string text = texts[i % 2];
    thousand += text.replace(text.find("<ID>ID</ID>"), 11, "<ID>task" + std::to_string(i) + "</ID>");
  }

  const TaskInfo up = Planned(UploadTask("u"));
  const TaskInfo down = Planned(DownloadTask("d"));
  TaskInfo ended = up;
  ended.Status = 1;
  ended.Prog = "111";
  ended.Token = "renewed & <token>";

  const struct {
    const char* name;
    std::string start;
    std::vector<Step> steps;
  } cases[] = {
      {"an empty history", HistoryOf(""),
       {Save(UploadTask("a")), Remove("a"), Save(DownloadTask("b")), Clear(), Save(DownloadTask("c"))}},
      {"non-ASCII titles", HistoryOf(""),
       {Save(UploadTask("u")), Save(title), Update("t", Planned(title), 0x8264)}},
      {"markup characters and a carriage return", HistoryOf(""),
       {Save(markup), Update("m", Planned(markup), 0x8264), Save(UploadTask("after"))}},
      {"elements with empty text", HistoryOf(""),
       {Save(empty), Update("e", Planned(empty), 0x664), Update("e", cleared, 0x10 | 0x64)}},
      {"white space between elements and an incomplete task", spaced,
       {Update("c", up, 0x1), Update("half", up, 0x1), Save(DownloadTask("n")), Remove("c"),
        Update("n", Planned(DownloadTask("n")), 0x8264), Remove("half")}},
      {"1,000 tasks", HistoryOf(thousand),
       {Update("task500", Planned(UploadTask("task500")), 0x64), Save(UploadTask("new")), Remove("task0")}},
      {"a task after each mask the saver uses", HistoryOf(""),
       {Save(UploadTask("first")), Save(up), Save(down), Save(UploadTask("last")), Update("u", up, 0x1),
        Update("u", up, 0x8), Update("u", up, 0x10), Update("u", up, 0x664), Update("u", ended, 0x64),
        Update("u", ended, 0x80), Update("u", ended, 0x1), Update("d", down, 0x8264), Update("d", down, 0x64)}},
      {"two History elements", kDeclaration + "<Root><History>" + TaskText(UploadTask("a")) + "</History><History>" +
                                   TaskText(UploadTask("b")) + "</History></Root>",
       {Update("b", up, 0x1), Save(UploadTask("b")), Update("b", ended, 0x1), Update("a", up, 0x1), Remove("b"),
        Clear(), Update("b", up, 0x64)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSerializerBytes(c.start, c.steps);
  }
}

TEST(HistoryBytes, AFileWrittenByHandKeepsItsSpacesAndItsIncompleteTask) {
  const std::string incomplete = "<Task><ID>half</ID><Status>3</Status><Extra/></Task>";
  qel_test::write_file(HistoryPath(), kDeclaration + "<Root>\n  <History>\n    " + incomplete + "\n    " +
                                          TaskText(UploadTask("c")) + "\n  </History>\n</Root>\n");
  TaskHistory store;
  ASSERT_EQ(1, store.Load(HistoryPath()));
  TaskInfo running = UploadTask("c");
  running.Status = 4;
  ASSERT_TRUE(store.UpdateTask("c", running, tarvex::FieldStatus));
  TaskInfo changed = running;
  changed.Status = 1;
  ASSERT_TRUE(store.UpdateTask("c", changed, tarvex::FieldStatus));
  EXPECT_EQ(kDeclaration + "<Root>\n  <History>\n    " + incomplete + "\n    " + TaskText(changed) +
                "\n  </History>\n</Root>",
            qel_test::slurp(HistoryPath()));
}

}  // namespace
