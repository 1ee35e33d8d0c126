// Tasks and history files shared by the history store's tests.
#pragma once

#include "engine/history_format.h"
#include "engine/task_history.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel_test {

// Builds one upload and one download whose field values make a lost, swapped or unescaped text
// show, and fills a store with them so that its list and its file agree. StoreTasks starts the
// file at HistoryPath anew, so a test calls it before taking a copy of the file or opening a
// second store.
inline std::string HistoryPath() { return (qel_test::test_dir() / "history.xml").string(); }

inline tarvex::TaskInfo UploadTask(const std::string& id) {
  tarvex::TaskInfo task;
  task.ID = id;
  task.Token = "token";
  task.Url = "http://up.example.com/u?a=1&b=2";
  task.Gsid = "secret-gsid";
  task.LocalPath = "/home/u/\xe8\xa7\x86\xe9\xa2\x91 <1>.mp4";
  task.User = "\xe7\x94\xa8\xe6\x88\xb7";
  task.VideoID = "vid-" + id;
  task.Type = ITS::TaskUpload;
  task.FileSize = 123456789012LL;
  task.ErrorText = "not stored";
  int n = 0;
  // Each text gets its element name and its place in the table, as in Path1 or Tag4, so two
  // swapped fields cannot match.
  for (const auto& text : tarvex::kExtraTexts) task.Extra.*text.info = std::string(text.name) + std::to_string(n++);
  // Has to follow the loop, which also sets Title.
  task.Extra.Title = "\xe6\xa0\x87\xe9\xa2\x98 & more";
  task.Extra.IsDelete = 1;
  task.Extra.Quality = 2;  // not stored for an upload
  task.Extra.FileSize = 123456789012LL;
  task.Custom = {{"pid", "p1"}, {"eid", "e1"}, {"name", "\xe5\x90\x8d"}, {"Zed", "z"}};
  return task;
}

inline tarvex::TaskInfo DownloadTask(const std::string& id) {
  tarvex::TaskInfo task;
  task.ID = id;
  task.Token = "huws";
  task.LocalPath = "/home/u/Videos/";
  task.User = "u";
  task.VideoID = "XMTIz";
  task.Type = ITS::TaskDownload;
  task.Extra.Title = "\xe4\xb8\x8b\xe8\xbd\xbd";
  task.Extra.Format = "mp4";
  task.Extra.Quality = 1;
  task.Extra.FileSize = -1;
  task.Extra.Path = "not stored for a download";
  return task;
}

// A store on a fresh history file holding the given tasks.
inline void StoreTasks(tarvex::TaskHistory& store, const std::vector<tarvex::TaskInfo>& tasks) {
  // CreateHistoryFile leaves an existing file alone, so the old one must go first.
  boost::filesystem::remove(HistoryPath());
  ASSERT_TRUE(tarvex::CreateHistoryFile(HistoryPath()));
  ASSERT_EQ(0, store.Load(HistoryPath()));
  for (const tarvex::TaskInfo& task : tasks) {
    store.InsertTask(task);
    // InsertTask fills only the list, SaveTask only the file.
    ASSERT_TRUE(store.SaveTask(task));
  }
}

}  // namespace qel_test
