// The task-history file format and the store, on real files in the test's folder.
#include "engine/history_format.h"
#include "engine/task_history.h"
#include "tests/engine/history_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = boost::filesystem;
using platform::xml::document;
using platform::xml::element;
using qel_test::DownloadTask;
using qel_test::HistoryPath;
using qel_test::StoreTasks;
using qel_test::UploadTask;
using tarvex::TaskHistory;
using tarvex::TaskInfo;

// Checks the reading rules and the store against real files. The store holds its tasks in two
// places that change separately: a list in memory, reached through InsertTask, ModifyTask, GetTask
// and EraseTask, and a document that SaveTask, UpdateTask, RemoveTask and Clear change and write
// to disk. Tests that need both in step therefore make a change twice, once on each side. They
// look at the file as raw bytes, through TaskElements, or by loading it into a second store, which
// knows nothing but what was saved.
const std::string kSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History></History></Root>";

// The "Task" elements of the file as it is on disk.
std::vector<element> TaskElements(document& doc) {
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed load
  // the select still runs, so callers check the number of elements before they index them. The
  // caller passes the document in and keeps it in scope while it reads the elements.
  EXPECT_EQ(platform::xml::load_result::loaded, doc.load_file(HistoryPath()));
  return doc.select("Root/History/Task");
}

// Three cases in turn: no file, a file already there, and a folder that does not exist.
TEST(HistoryFile, CreatedWithTheSkeletonOnlyWhenMissing) {
  const std::string path = HistoryPath();
  ASSERT_TRUE(tarvex::CreateHistoryFile(path));
  EXPECT_EQ(kSkeleton, qel_test::slurp(path));
  // The declaration with its line break takes 39 bytes and the empty Root with History 32, so even
  // a newline at the end would fail here.
  EXPECT_EQ(71u, qel_test::slurp(path).size());

  // Text that is not XML shows that an existing file is neither parsed nor replaced.
  qel_test::write_file(path, "existing content");
  EXPECT_TRUE(tarvex::CreateHistoryFile(path));
  EXPECT_EQ("existing content", qel_test::slurp(path));

  // The parent folder is not created on the way; the call fails instead.
  EXPECT_FALSE(tarvex::CreateHistoryFile((qel_test::test_dir() / "missing" / "h.xml").string()));
}

// Compares the whole file as one string, so a change in child order, escaping or the writing of
// empty elements fails here. Files already on disk have this layout, and the reader and UpdateTask
// look for these same children.
TEST(HistoryFile, TasksAreWrittenWithTheirChildrenInOrder) {
  TaskHistory store;
  TaskInfo upload = UploadTask("U1");
  // Custom is a std::map, so the items come out in byte order of their keys, not in the order
  // given here: Zed, eid, pid, as capitals sort before small letters.
  upload.Custom = {{"pid", "p1"}, {"Zed", "z"}, {"eid", "e1"}};
  TaskInfo download = DownloadTask("D1");
  StoreTasks(store, {upload, download});

  // CatId stands twice, before and after Tag, with the same value; the numbers run on from Tag4 to
  // UserId5 because the table names it once. An upload has no Quality here, although the fixture
  // sets it to 2. Md59 is the name Md5 followed by its place 9.
  const std::string uploadExtra =
      "<Extra><Title>\xe6\xa0\x87\xe9\xa2\x98 &amp; more</Title><Path>Path1</Path><Dsacrip>Dsacrip2</Dsacrip>"
      "<CatId>CatId3</CatId><Tag>Tag4</Tag><CatId>CatId3</CatId><UserId>UserId5</UserId>"
      "<UserType>UserType6</UserType><Cp>Cp7</Cp><Priva>Priva8</Priva><Md5>Md59</Md5>"
      "<FileStatu>FileStatu10</FileStatu><Vtype>Vtype11</Vtype><NodeID>NodeID12</NodeID>"
      "<SvrIp>SvrIp13</SvrIp><AlbumId>AlbumId14</AlbumId><ParterId>ParterId15</ParterId>"
      "<EventId>EventId16</EventId><Token>Token17</Token><Share>Share18</Share><Format>Format19</Format>"
      "<IsDelete>1</IsDelete><FileSize>123456789012</FileSize></Extra>";
  // Neither Gsid nor ErrorText may appear, though the fixture fills both for the upload. Empty
  // texts become self-closed elements. Status 3 and the download's FileSize of -1 are the defaults
  // of TaskInfo, since the fixture leaves them unset. The download's Extra.Path is set but not
  // written.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History>"
      "<Task><ID>U1</ID><Token>token</Token><Url>http://up.example.com/u?a=1&amp;b=2</Url>"
      "<LocalPath>/home/u/\xe8\xa7\x86\xe9\xa2\x91 &lt;1&gt;.mp4</LocalPath><User>\xe7\x94\xa8\xe6\x88\xb7</User>"
      "<TotalMd5/><Prog/><VideoID>vid-U1</VideoID><VideoList/><Type>0</Type><Status>3</Status>"
      "<TimeUsed>0</TimeUsed><PartNum>0</PartNum><PartSize>0</PartSize><FileSize>123456789012</FileSize>"
      "<AckSize>0</AckSize>" + uploadExtra +
      "<Custom><Item><Key>Zed</Key><Value>z</Value></Item><Item><Key>eid</Key><Value>e1</Value></Item>"
      "<Item><Key>pid</Key><Value>p1</Value></Item></Custom></Task>"
      "<Task><ID>D1</ID><Token>huws</Token><Url/><LocalPath>/home/u/Videos/</LocalPath><User>u</User>"
      "<TotalMd5/><Prog/><VideoID>XMTIz</VideoID><VideoList/><Type>1</Type><Status>3</Status>"
      "<TimeUsed>0</TimeUsed><PartNum>0</PartNum><PartSize>0</PartSize><FileSize>-1</FileSize>"
      "<AckSize>0</AckSize><Extra><Title>\xe4\xb8\x8b\xe8\xbd\xbd</Title><Format>mp4</Format>"
      "<Quality>1</Quality><FileSize>-1</FileSize></Extra><Custom/></Task>"
      "</History></Root>";
  // Prints both strings in full when they differ, which two tasks still allow.
  EXPECT_EQ(expected, qel_test::slurp(HistoryPath()));
}

// Uses EXPECT throughout so that one run reports each field that differs. VideoList, IsDelete and
// Quality depend on the kind of task and are left to the caller. The task in got must come from a
// store that loaded the file: a list filled by InsertTask still holds the Gsid, and the check for
// an empty one would fail.
void ExpectSameStoredFields(const TaskInfo& want, const TaskInfo& got) {
  EXPECT_EQ(want.ID, got.ID);
  EXPECT_EQ(want.Token, got.Token);
  EXPECT_EQ(want.Url, got.Url);
  EXPECT_EQ(want.LocalPath, got.LocalPath);
  EXPECT_EQ(want.TotalMd5, got.TotalMd5);
  EXPECT_EQ(want.User, got.User);
  EXPECT_EQ(want.Prog, got.Prog);
  EXPECT_EQ(want.VideoID, got.VideoID);
  EXPECT_EQ(want.Type, got.Type);
  EXPECT_EQ(want.Status, got.Status);
  EXPECT_EQ(want.TimeUsed, got.TimeUsed);
  EXPECT_EQ(want.PartNum, got.PartNum);
  EXPECT_EQ(want.PartSize, got.PartSize);
  EXPECT_EQ(want.FileSize, got.FileSize);
  EXPECT_EQ(want.AckSize, got.AckSize);
  EXPECT_EQ(want.Custom, got.Custom);
  EXPECT_EQ(want.Extra.Title, got.Extra.Title);
  EXPECT_EQ(want.Extra.Format, got.Extra.Format);
  EXPECT_EQ(want.Extra.FileSize, got.Extra.FileSize);
  EXPECT_TRUE(got.Gsid.empty());
  EXPECT_TRUE(got.ErrorText.empty());
}

// Writes with one store, lets it go out of scope, and reads with another, so the values compared
// can only have come through the file.
TEST(HistoryStore, TasksSurviveAReload) {
  TaskInfo upload = UploadTask("U1");
  upload.Status = 4;  // running when the file was written: read back as is
  upload.TotalMd5 = "0cc175b9c0f1b6a831c399e269772661";
  upload.Prog = "0110";
  upload.PartNum = 4;
  upload.PartSize = 20000000;
  upload.AckSize = 40000000;
  upload.TimeUsed = 17;
  TaskInfo download = DownloadTask("D1");
  download.Custom = {{"k", "v"}};
  const std::vector<tarvex::VideoItem> parts = {{30, "http://cdn/a?x=1&y=2"}, {45, "http://cdn/b"}};
  {
    TaskHistory store;
    StoreTasks(store, {upload, download});
    // The parts go into a copy, so download keeps the values that the reloaded task is compared
    // with below.
    TaskInfo withParts = download;
    withParts.VideoList = parts;
    ASSERT_TRUE(store.UpdateTask("D1", withParts, tarvex::FieldVideoList));
  }

  TaskHistory fresh;
  ASSERT_EQ(2, fresh.Load(HistoryPath()));
  TaskInfo got;
  ASSERT_TRUE(fresh.GetTask("U1", &got));
  ExpectSameStoredFields(upload, got);
  // Runs over the same table that the fixture fills from, so a text added to the table is checked
  // here without a change to the test.
  for (const auto& text : tarvex::kExtraTexts) EXPECT_EQ(upload.Extra.*text.info, got.Extra.*text.info) << text.name;
  EXPECT_EQ(1, got.Extra.IsDelete);
  EXPECT_EQ(0, got.Extra.Quality);  // an upload's quality is not stored
  EXPECT_TRUE(got.VideoList.empty());

  // Reuses got, which still holds the upload. The check for an empty Extra.Path below therefore
  // also shows that GetTask replaces the upload's Path1.
  ASSERT_TRUE(fresh.GetTask("D1", &got));
  ExpectSameStoredFields(download, got);
  EXPECT_EQ(1, got.Extra.Quality);
  EXPECT_TRUE(got.Extra.Path.empty());  // a download keeps only title, format, quality and size
  ASSERT_EQ(2u, got.VideoList.size());
  EXPECT_EQ(30, got.VideoList[0].Duration);
  EXPECT_EQ("http://cdn/a?x=1&y=2", got.VideoList[0].Url);
  EXPECT_EQ(45, got.VideoList[1].Duration);
}

// Applies one bit at a time to a fresh task, from a source that differs in many fields. Each check
// then looks at the list and the file, because the two do not take the same source field for each
// bit.
TEST(HistoryStore, EachMaskBitChangesItsFieldInListAndFile) {
  TaskInfo changed = UploadTask("T");
  changed.Status = 1;
  changed.TimeUsed = 99;
  changed.Prog = "0101";
  changed.FileSize = 777;
  // Differs from FileSize on purpose, as Extra.Md5 does from TotalMd5: only unequal values show
  // which of the two was copied.
  changed.Extra.FileSize = 888;
  changed.TotalMd5 = "md5-total";
  changed.Extra.Md5 = "md5-extra";
  changed.PartNum = 4;
  changed.PartSize = 1234;
  changed.Token = "token-2";
  changed.Gsid = "gsid-2";
  changed.VideoList = {{10, "u1"}, {20, "u2"}};
  changed.VideoID = "vid-2";
  changed.Url = "url-2";
  changed.Extra.Title = "title-2";
  changed.Extra.Format = "flv";
  changed.Extra.Quality = 2;

  using Check = std::function<void(const TaskInfo& stored, const element& task)>;
  // Finds the text at a path of child names, such as Extra/FileSize, below the given element.
  auto text = [](const element& parent, const char* path) {
    element node = parent;
    std::string rest = path;
    // Each turn cuts one name off the front. For Extra/FileSize it steps into Extra and leaves
    // FileSize for the return; a path without a slash skips the loop.
    for (std::string::size_type slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1))
      node = node.first_child(rest.substr(0, slash));
    return node.first_child(rest).text();
  };
  const struct {
    // Written as plain numbers rather than the named constants, so a changed value of a constant
    // cannot slip through.
    int mask;
    // 0 starts from an upload, 1 from a download. The 0x8000 case needs a download, since an
    // upload's Extra has no Quality and the update would fail.
    int type;
    Check check;
  } cases[] = {
      {0x1, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ(1, s.Status); EXPECT_EQ("1", text(t, "Status")); }},
      {0x2, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ(99, s.TimeUsed); EXPECT_EQ("99", text(t, "TimeUsed")); }},
      {0x4, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ("0101", s.Prog); EXPECT_EQ("0101", text(t, "Prog")); }},
      {0x8, 0, [&](const TaskInfo& s, const element& t) {
         EXPECT_EQ(777, s.FileSize);
         EXPECT_EQ(777, s.Extra.FileSize);  // the list takes both from FileSize...
         EXPECT_EQ("777", text(t, "FileSize"));
         EXPECT_EQ("888", text(t, "Extra/FileSize"));  // ...the file takes Extra's own
       }},
      {0x10, 0, [&](const TaskInfo& s, const element& t) {
         // The list puts TotalMd5 in both places, while the file takes Extra's own value for the
         // inner one.
         EXPECT_EQ("md5-total", s.TotalMd5);
         EXPECT_EQ("md5-total", s.Extra.Md5);
         EXPECT_EQ("md5-total", text(t, "TotalMd5"));
         EXPECT_EQ("md5-extra", text(t, "Extra/Md5"));
       }},
      {0x20, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ(4, s.PartNum); EXPECT_EQ("4", text(t, "PartNum")); }},
      {0x40, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ(1234, s.PartSize); EXPECT_EQ("1234", text(t, "PartSize")); }},
      {0x80, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ("token-2", s.Token); EXPECT_EQ("token-2", text(t, "Token")); }},
      {0x100, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ("gsid-2", s.Gsid); EXPECT_FALSE(t.first_child("Gsid")); }},
      {0x200, 0, [&](const TaskInfo& s, const element& t) {
         // An ASSERT in this lambda ends only the lambda, which is enough to keep the index below
         // in range.
         ASSERT_EQ(2u, s.VideoList.size());
         EXPECT_EQ("u2", s.VideoList[1].Url);
         const auto items = t.first_child("VideoList").children("Item");
         ASSERT_EQ(2u, items.size());
         EXPECT_EQ("u1", text(items[0], "Url"));
         EXPECT_EQ("20", text(items[1], "Duration"));
         // The empty VideoList written by the first save must be replaced, not joined by a second
         // one.
         EXPECT_EQ(1u, t.children("VideoList").size());
       }},
      {0x400, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ("vid-2", s.VideoID); EXPECT_EQ("vid-2", text(t, "VideoID")); }},
      {0x4000, 0, [&](const TaskInfo& s, const element& t) { EXPECT_EQ("url-2", s.Url); EXPECT_EQ("url-2", text(t, "Url")); }},
      {0x8000, 1, [&](const TaskInfo& s, const element& t) {
         EXPECT_EQ("title-2", s.Extra.Title);
         EXPECT_EQ("flv", s.Extra.Format);
         EXPECT_EQ(2, s.Extra.Quality);
         // With this bit the list takes Extra's own size, unlike 0x8, where it takes FileSize.
         EXPECT_EQ(888, s.Extra.FileSize);
         EXPECT_EQ("title-2", text(t, "Extra/Title"));
         EXPECT_EQ("flv", text(t, "Extra/Format"));
         EXPECT_EQ("2", text(t, "Extra/Quality"));
         EXPECT_EQ("888", text(t, "Extra/FileSize"));
       }},
  };
  for (const auto& c : cases) {
    // The trace prints the mask in decimal, so a failure under 0x8000 reads 32768.
    SCOPED_TRACE(c.mask);
    TaskHistory store;
    StoreTasks(store, {c.type == 0 ? UploadTask("T") : DownloadTask("T")});
    // The same change for the list; the next line makes it in the file. Neither call does the
    // other's work.
    ASSERT_TRUE(store.ModifyTask("T", changed, c.mask));
    ASSERT_TRUE(store.UpdateTask("T", changed, c.mask));
    TaskInfo stored;
    ASSERT_TRUE(store.GetTask("T", &stored));
    // The source has Status 1 and the fixture's task 3, so a 1 under another mask means that a
    // field outside the mask was copied.
    EXPECT_EQ(c.mask == 0x1 ? 1 : 3, stored.Status);  // nothing beyond the mask
    document doc;
    const auto tasks = TaskElements(doc);
    ASSERT_EQ(1u, tasks.size());
    c.check(stored, tasks[0]);
  }
}

// Nothing stops two tasks from having one ID, so changes and removals must pick the same one in
// the list and in the file, or the two would drift apart. The token tells the tasks apart.
TEST(HistoryStore, DuplicatedIdsActOnTheFirst) {
  TaskHistory store;
  TaskInfo first = UploadTask("A");
  TaskInfo second = UploadTask("A");
  second.Token = "second";
  StoreTasks(store, {first, second});
  TaskInfo update;
  // 0 differs from the 3 that both tasks start with, so an update of the second one would show.
  update.Status = 0;
  EXPECT_TRUE(store.ModifyTask("A", update, tarvex::FieldStatus));
  EXPECT_TRUE(store.UpdateTask("A", update, tarvex::FieldStatus));
  std::vector<std::pair<std::string, int>> seen;
  store.ForEachTask([&](const TaskInfo& t) {
    seen.emplace_back(t.Token, t.Status);
    // True keeps the visit going; false would end it after the first task.
    return true;
  });
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"token", 0}, {"second", 3}}), seen);
  {
    document doc;
    const auto tasks = TaskElements(doc);
    ASSERT_EQ(2u, tasks.size());
    EXPECT_EQ("0", tasks[0].first_child("Status").text());
    EXPECT_EQ("3", tasks[1].first_child("Status").text());
  }
  // Takes one task from the list, and the next line one from the file; the task with the token
  // "second" must be left in both.
  EXPECT_TRUE(store.EraseTask("A"));
  EXPECT_TRUE(store.RemoveTask("A"));
  TaskInfo left;
  ASSERT_TRUE(store.GetTask("A", &left));
  EXPECT_EQ("second", left.Token);
  document doc;
  const auto tasks = TaskElements(doc);
  ASSERT_EQ(1u, tasks.size());
  EXPECT_EQ("second", tasks[0].first_child("Token").text());
}

// Tells apart two ways of failing on an unknown ID: UpdateTask returns before any save, while
// RemoveTask returns false and saves all the same.
TEST(HistoryStore, RemoveOfAnUnknownIdStillWritesTheFile) {
  // Must differ from what the serializer writes for the same document, or the last check could not
  // tell a written file from an untouched one.
  const std::string spaced = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n  <History></History>\n</Root>";
  qel_test::write_file(HistoryPath(), spaced);
  TaskHistory store;
  ASSERT_EQ(0, store.Load(HistoryPath()));
  EXPECT_FALSE(store.UpdateTask("nobody", UploadTask("x"), tarvex::FieldStatus));
  EXPECT_EQ(spaced, qel_test::slurp(HistoryPath()));  // not written
  // False says that no such task was found, not that nothing was written.
  EXPECT_FALSE(store.RemoveTask("nobody"));
  EXPECT_NE(spaced, qel_test::slurp(HistoryPath()));  // written anew
}

// A failed update is not undone. The fields set before the missing child stay in the document in
// memory, and any later save carries them to disk.
TEST(HistoryStore, UpdateStopsAtTheFirstMissingChild) {
  TaskHistory store;
  StoreTasks(store, {UploadTask("U")});
  const std::string saved = qel_test::slurp(HistoryPath());
  TaskInfo change = UploadTask("U");
  change.Extra.Title = "new title";
  change.Extra.Format = "new format";
  // An upload's Extra has no Quality: Title and Format change in the document only.
  EXPECT_FALSE(store.UpdateTask("U", change, tarvex::FieldExtraResult));
  // The failed call has not saved, so the new title is not on disk yet.
  EXPECT_EQ(saved, qel_test::slurp(HistoryPath()));
  change.Status = 2;
  EXPECT_TRUE(store.UpdateTask("U", change, tarvex::FieldStatus));  // the next save writes them
  document doc;
  // With no task in the file, at() throws and the test fails, where an index would be undefined
  // behaviour.
  const element task = TaskElements(doc).at(0);
  EXPECT_EQ("new title", task.first_child("Extra").first_child("Title").text());
  EXPECT_EQ("new format", task.first_child("Extra").first_child("Format").text());
  EXPECT_EQ("2", task.first_child("Status").text());
}

// Extra is needed even when the mask names a field outside it, such as Status.
TEST(HistoryStore, ATaskWithoutExtraFailsEveryUpdate) {
  qel_test::write_file(HistoryPath(),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History><Task><ID>X</ID>"
                       "<Status>3</Status></Task></History></Root>");
  TaskHistory store;
  ASSERT_EQ(0, store.Load(HistoryPath()));  // incomplete: not listed
  const std::string before = qel_test::slurp(HistoryPath());
  TaskInfo change;
  change.Status = 1;
  EXPECT_FALSE(store.UpdateTask("X", change, tarvex::FieldStatus));
  // Mask 0 asks for no change and still fails, so Extra is looked for whatever the mask says.
  EXPECT_FALSE(store.UpdateTask("X", change, 0));
  EXPECT_EQ(before, qel_test::slurp(HistoryPath()));
}

// The first save puts VideoList between VideoID and Type. An update takes it out and appends the
// new one, so from then on it follows Custom.
TEST(HistoryStore, VideoListEndsAsTheLastChild) {
  TaskHistory store;
  StoreTasks(store, {DownloadTask("D")});
  TaskInfo change;
  change.VideoList = {{5, "a"}};
  ASSERT_TRUE(store.UpdateTask("D", change, tarvex::FieldVideoList));
  // The second update meets a list that is already last and not empty. The text searched for below
  // begins right after Custom and ends at the closing Task, so a leftover item "a" would break the
  // match.
  change.VideoList = {{6, "b"}, {7, "c"}};
  ASSERT_TRUE(store.UpdateTask("D", change, tarvex::FieldVideoList));
  const std::string file = qel_test::slurp(HistoryPath());
  EXPECT_NE(std::string::npos,
            file.find("<Custom/><VideoList><Item><Url>b</Url><Duration>6</Duration></Item>"
                      "<Item><Url>c</Url><Duration>7</Duration></Item></VideoList></Task>"))
      << file;
  TaskHistory fresh;
  ASSERT_EQ(1, fresh.Load(HistoryPath()));  // the reader does not mind the order
}

// Load counts and lists only complete tasks, but the document keeps the others, and later saves
// must not drop them.
TEST(HistoryStore, LoadCountsCompleteTasksAndKeepsTheOthers) {
  ASSERT_TRUE(tarvex::CreateHistoryFile(HistoryPath()));
  TaskHistory store;
  EXPECT_EQ(0, store.Load(HistoryPath()));
  for (const char* id : {"1", "2", "3"}) {
    store.InsertTask(UploadTask(id));
    store.SaveTask(UploadTask(id));
  }
  std::string file = qel_test::slurp(HistoryPath());
  // A fourth task without "Share" in its Extra, a fifth without "Custom".
  const std::string fourth = "<Task><ID>4</ID>" + file.substr(file.find("<Token>"), file.find("</Task>") - file.find("<Token>"));
  // Both searches find the first task, so this is its text from the first Token up to its closing
  // tag. The closing tag is left out on purpose and added when the text is inserted below.
  std::string noShare = fourth;
  // The 8 is the length of the closing Share tag, so the whole element goes.
  noShare.erase(noShare.find("<Share>"), noShare.find("</Share>") + 8 - noShare.find("<Share>"));
  std::string noCustom = fourth;
  // The 10 is the length of the ID element with its one-digit text.
  noCustom.replace(noCustom.find("<ID>4</ID>"), 10, "<ID>5</ID>");
  // Custom is the last child in a saved task, so cutting to the end removes nothing else.
  noCustom.erase(noCustom.find("<Custom>"));
  file.insert(file.find("</History>"), noShare + "</Task>" + noCustom + "</Task>");
  qel_test::write_file(HistoryPath(), file);

  // The store has already listed three tasks, yet the second load returns 3: the count is that of
  // the complete tasks in the file, not a running total.
  EXPECT_EQ(3, store.Load(HistoryPath()));
  // A null target asks only whether the task is listed.
  EXPECT_FALSE(store.GetTask("4", nullptr));
  store.InsertTask(UploadTask("6"));
  ASSERT_TRUE(store.SaveTask(UploadTask("6")));
  document doc;
  // Three complete tasks, two incomplete ones and the new one make 6.
  EXPECT_EQ(6u, TaskElements(doc).size());  // the incomplete ones stay in the file
}

// Feeds ReadTaskElement text that the store would not write itself: odd numbers, a repeated key,
// and items that lack a child.
TEST(HistoryFormat, ReadingRules) {
  document doc;
  ASSERT_TRUE(doc.load_string(
      "<Root><History>"
      "<Task><ID>up</ID><Token/><Url/><LocalPath/><User/><TotalMd5/><Prog/><VideoID/><VideoList/>"
      "<Type>0</Type><Status>4</Status><TimeUsed> +7</TimeUsed><PartNum>12abc</PartNum><PartSize>abc</PartSize>"
      "<FileSize>-1</FileSize><AckSize>99999999999999999999</AckSize>"
      "<Extra><Title/><Path>p</Path><Dsacrip/><CatId>c</CatId><Tag/><UserId/><UserType/><Cp/><Priva/><Md5/>"
      "<FileStatu/><Vtype/><NodeID/><SvrIp/><AlbumId/><ParterId/><EventId/><Token/><Share/><Format/>"
      "<IsDelete>0</IsDelete><FileSize>5</FileSize></Extra>"
      "<Custom><Item><Key>k</Key><Value>first</Value></Item><Item><Key>k</Key><Value>second</Value></Item>"
      "<Item><Key>lonely</Key></Item></Custom></Task>"
      "<Task><ID>down</ID><Token/><Url/><LocalPath/><User/><TotalMd5/><Prog/><VideoID/>"
      "<VideoList><Item><Url>u</Url></Item><Item><Duration>3</Duration></Item></VideoList>"
      "<Type>1</Type><Status>1</Status><TimeUsed/><PartNum/><PartSize/><FileSize/><AckSize/>"
      "<Extra><Title>t</Title><Format>f</Format><Quality>2</Quality><FileSize>8</FileSize></Extra><Custom/></Task>"
      "</History></Root>"));
  const auto tasks = doc.select("Root/History/Task");
  TaskInfo up, down;
  ASSERT_TRUE(tarvex::ReadTaskElement(tasks[0], up));
  EXPECT_EQ(4, up.Status);
  // A leading space and a plus sign are accepted. The next two lines show that digits count up to
  // the first other character, so "12abc" gives 12, and that "abc" gives 0 without failing the
  // task.
  EXPECT_EQ(7, up.TimeUsed);
  EXPECT_EQ(12, up.PartNum);
  EXPECT_EQ(0, up.PartSize);
  EXPECT_EQ(-1, up.FileSize);
  // Twenty nines do not fit in 64 bits; the value stops at the limit instead of wrapping round.
  EXPECT_EQ(INT64_MAX, up.AckSize);
  // One CatId is enough for the reader, although the saved form holds two.
  EXPECT_EQ("c", up.Extra.CatId);
  // The first value wins for a repeated key, and the item without a Value is left out. The task is
  // still read.
  EXPECT_EQ((std::map<std::string, std::string>{{"k", "first"}}), up.Custom);

  ASSERT_TRUE(tarvex::ReadTaskElement(tasks[1], down));
  EXPECT_TRUE(down.Extra.Path.empty());
  EXPECT_TRUE(down.Extra.CatId.empty());
  EXPECT_TRUE(down.Custom.empty());
  EXPECT_EQ(2, down.Extra.Quality);
  // Unlike Custom, VideoList keeps an item that lacks a child and fills in an empty Url or a
  // Duration of 0, so the number of parts stays right.
  ASSERT_EQ(2u, down.VideoList.size());
  EXPECT_EQ("u", down.VideoList[0].Url);
  EXPECT_EQ(0, down.VideoList[0].Duration);
  EXPECT_EQ("", down.VideoList[1].Url);
  EXPECT_EQ(3, down.VideoList[1].Duration);
  // This number would fit in 64 bits, so it shows that the 32-bit reader clamps rather than
  // cutting off the upper bits.
  EXPECT_EQ(INT32_MAX, tarvex::ReadInt32("99999999999"));
  EXPECT_EQ(INT32_MIN, tarvex::ReadInt32("-99999999999"));
}

// Works on a store that has loaded no file: the list needs no document, while the file operations
// at the end must all return false.
TEST(HistoryStore, ListOperations) {
  TaskHistory store;
  // InsertTask returns the new length of the list, hence 1, 2, 3.
  EXPECT_EQ(1, store.InsertTask(UploadTask("a")));
  EXPECT_EQ(2, store.InsertTask(DownloadTask("b")));
  EXPECT_EQ(3, store.InsertTask(DownloadTask("c")));

  TaskInfo out;
  out.ErrorText = "caller's own";
  ASSERT_TRUE(store.GetTask("a", &out));
  EXPECT_EQ("caller's own", out.ErrorText);  // the store never holds an error text
  EXPECT_EQ("secret-gsid", out.Gsid);
  EXPECT_FALSE(store.GetTask("A", nullptr));  // compared exactly
  EXPECT_FALSE(store.ModifyTask("zz", out, tarvex::FieldStatus));

  int visited = 0;
  // The callback returns true for the first task and false for the second, so the visit ends at 2
  // although three tasks are listed.
  store.ForEachTask([&](const TaskInfo&) { return ++visited < 2; });
  EXPECT_EQ(2, visited);
  EXPECT_TRUE(store.EraseTask("b"));
  // The first call took the only "b", so a second one finds nothing and says so.
  EXPECT_FALSE(store.EraseTask("b"));
  EXPECT_TRUE(store.EraseAll());
  EXPECT_FALSE(store.GetTask("a", nullptr));
  // Without a loaded document the file operations do nothing.
  EXPECT_FALSE(store.SaveTask(UploadTask("a")));
  EXPECT_FALSE(store.RemoveTask("a"));
  EXPECT_FALSE(store.Clear());
  EXPECT_FALSE(store.UpdateTask("a", out, 1));
}

// EraseAll empties the list and Clear the file, so both are called.
TEST(HistoryStore, ClearEmptiesTheHistory) {
  TaskHistory store;
  StoreTasks(store, {UploadTask("a"), DownloadTask("b")});
  EXPECT_TRUE(store.EraseAll());
  EXPECT_TRUE(store.Clear());
  TaskHistory fresh;
  EXPECT_EQ(0, fresh.Load(HistoryPath()));
  document doc;
  EXPECT_TRUE(TaskElements(doc).empty());
  // Only the tasks go. The History element has to stay, since it is where later saves put their
  // tasks.
  EXPECT_EQ(1u, doc.select("Root/History").size());
}

// Sets up by hand what a save that died halfway leaves behind: the whole old file, and half a new
// one beside it.
TEST(HistoryStore, ASaveCutBeforeItsRenameLosesNothing) {
  TaskHistory store;
  StoreTasks(store, {UploadTask("a")});
  const std::string saved = qel_test::slurp(HistoryPath());
  qel_test::write_file(HistoryPath() + ".tmp", saved.substr(0, saved.size() / 2));  // the cut save

  TaskHistory fresh;
  // The half file is not read and does not make the load fail.
  ASSERT_EQ(1, fresh.Load(HistoryPath()));
  fresh.InsertTask(DownloadTask("b"));
  ASSERT_TRUE(fresh.SaveTask(DownloadTask("b")));
  // The next save must get past the leftover and leave nothing under that name.
  EXPECT_FALSE(fs::exists(HistoryPath() + ".tmp"));
  TaskHistory again;
  EXPECT_EQ(2, again.Load(HistoryPath()));
}

// Load sets the bad file aside under a new name, returns 0 as for an empty history, and the store
// can save at once.
TEST(HistoryStore, ADamagedFileIsKeptAsideAndSavingGoesOn) {
  const std::string path = HistoryPath();
  const struct {
    const char* content;
    // The order of the cases matters. They share one folder, and earlier copies are not
    // overwritten, so the suffix counts up from .broken to .broken.2 and .broken.3.
    const char* keptAs;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History><Task><ID>a", ".broken"},  // cut short
      {"<?xml version=\"1.0\"?><Root><Other/></Root>", ".broken.2"},  // well-formed, no History
      {"", ".broken.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keptAs);
    // Replaces the good file that the round before has saved.
    qel_test::write_file(path, c.content);
    TaskHistory store;
    EXPECT_EQ(0, store.Load(path));
    // The copy must hold the same bytes, so what the damaged file still contains can be looked at
    // later.
    EXPECT_EQ(c.content, qel_test::slurp(path + c.keptAs));
    store.InsertTask(UploadTask("new"));
    ASSERT_TRUE(store.SaveTask(UploadTask("new")));
    TaskHistory fresh;
    // Only the new task is there; nothing is recovered from the damaged content.
    EXPECT_EQ(1, fresh.Load(path));
  }
}

// Load creates the file itself, so a first run needs no call to CreateHistoryFile.
TEST(HistoryStore, AMissingFileStartsAnEmptyHistory) {
  TaskHistory store;
  EXPECT_EQ(0, store.Load(HistoryPath()));
  EXPECT_EQ(kSkeleton, qel_test::slurp(HistoryPath()));
  EXPECT_TRUE(store.SaveTask(UploadTask("a")));
}

// A file that cannot be read gives -1, while a missing or damaged one gives 0 and a usable store.
TEST(HistoryStore, AnUnreadableFileFailsTheLoad) {
  TaskHistory store;
  // Loads a good document first; without it the checks below could not show that a failed load
  // lets go of the old one.
  StoreTasks(store, {UploadTask("a")});
  EXPECT_EQ(-1, store.Load(qel_test::test_dir().string()));  // a folder cannot be read as a file
  // If the old document were still in use, this would add the task to it and return true.
  EXPECT_FALSE(store.SaveTask(UploadTask("b")));
  // Nothing of the document loaded before is reached any more.
  EXPECT_FALSE(store.UpdateTask("a", UploadTask("a"), tarvex::FieldStatus));
  EXPECT_FALSE(store.RemoveTask("a"));
}

}  // namespace
