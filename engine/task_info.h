// The engine's internal task and part records, and the conversions between a
// task record and the exported ITS::VekTask.
//
// TaskInfo is how every part of the engine passes a task: the store keeps
// TaskInfo records and writes one "Task" element each, the executor and its
// workers fill one while the task runs, the relay keeps copies. Its strings are
// narrow (UTF-8, the system's narrow encoding). Copying a TaskInfo takes every
// field but ErrorText: a copy starts with an empty ErrorText and an assignment
// keeps the target's own.
//
// PartInfo describes one part transfer; the worker sends it with the part
// events.
//
// Thread safety: plain values, one thread at a time per object; the conversions
// are reentrant.
#pragma once

#include "engine/include/its.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarvex {

// A string that stays with its record: copying the record leaves it behind
// (a copy starts empty, an assignment keeps the target's text).
class RecordLocalText : public std::string {
 public:
  using std::string::operator=;
  RecordLocalText() = default;
  RecordLocalText(const RecordLocalText&) : std::string() {}
  RecordLocalText& operator=(const RecordLocalText&) { return *this; }
};

// The extra data of a task: the 20 texts of ITS::VekTaskExData, in its order.
struct TaskExtra {
  std::string Title;
  std::string Path;
  std::string Dsacrip;
  std::string CatId;
  std::string Tag;
  std::string UserId;
  std::string UserType;
  std::string Cp;
  std::string Priva;
  std::string Md5;
  std::string FileStatu;
  std::string Vtype;
  std::string NodeID;
  std::string SvrIp;
  std::string AlbumId;
  std::string ParterId;
  std::string EventId;
  std::string Token;
  std::string Share;
  std::string Format;
  int IsDelete = 0;
  int Quality = 0;
  std::int64_t FileSize = 0;
};

// One entry of a task's video list: a part's address and duration.
struct VideoItem {
  int Duration = 0;
  std::string Url;
};

// Task statuses (TaskInfo::Status).
enum TaskStatus { StatusSuccess = 0, StatusStopped = 1, StatusFailed = 2, StatusWaiting = 3, StatusRunning = 4 };

struct TaskInfo {
  std::string ID;
  std::string Token;
  std::string Url;
  std::string Gsid;  // not stored in the history
  std::string LocalPath;
  std::string TotalMd5;
  std::string User;
  std::string Prog;  // one character per part, '1' for a finished part
  RecordLocalText ErrorText;  // the end text of a failed task; not stored, not copied
  std::string VideoID;
  std::vector<VideoItem> VideoList;
  int Type = ITS::TaskUpload;
  int Status = StatusWaiting;
  int TimeUsed = 0;
  int PartNum = 0;
  std::int64_t PartSize = 0;
  std::int64_t FileSize = -1;  // -1: not yet known
  std::int64_t AckSize = 0;
  TaskExtra Extra;
  std::map<std::string, std::string> Custom;
};

// Outcomes of a part transfer (PartInfo::result).
enum PartResult { PartDone = 0, PartTransferFailed = 2, PartFileError = 3, PartRefused = 4, PartStopped = 5 };

struct PartInfo {
  std::string path;   // upload: the task's file; download: the part file
  std::string error;  // the transfer's error or reply text
  std::int64_t offset = 0;
  std::int64_t length = -1;
  std::int64_t progress = 0;
  int index = 0;  // counted from 0
  int result = PartDone;
  bool retryable = false;
};

// One text of the extra data: its element name in the history file and where
// it lives in each record. The 20 rows are in the records' order.
struct ExtraText {
  const char* name;
  std::string TaskExtra::*info;
  std::wstring ITS::VekTaskExData::*exported;
};
extern const ExtraText kExtraTexts[20];

// Fills info from the exported task for the type (0 upload, else download);
// fields the conversion does not name keep their values.
void FromVekTask(const ITS::VekTask& task, int type, TaskInfo& info);

// Fills the exported task from info; fields the conversion does not name keep
// their values.
void ToVekTask(const TaskInfo& info, ITS::VekTask& task);

}  // namespace tarvex
