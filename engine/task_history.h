// TaskHistory: the engine's store of every task it was given, kept twice: as a
// list of TaskInfo records (the working copy the engine lists, starts and
// deletes from) and as the history document, written back whole to its file
// after every change. The two halves have separate operations; callers change
// the list first and the document second, with the same arguments.
//
// Tasks are found by ID, compared exactly; every lookup takes the first match
// in list or document order. Records enter and leave only as copies (which
// never carry an ErrorText).
//
// Saving is crash-safe: the new file is written beside the old one, flushed
// and renamed over it. A save serialises again only the "Task" elements that
// changed (HistoryText) and finds a task through an index by ID (TaskIndex);
// the bytes are those of the whole document's serialisation. A history file that is not well-formed, or lacks
// "Root/History", is kept aside as "<path>.broken" (or ".broken.N") and the
// store starts again from an empty history, so that later saves go on.
//
// Thread safety: every operation takes the store's recursive lock for its
// whole run; any thread may call them. The visitor of ForEachTask runs under
// that lock and must not wait for another thread that uses the store.
#pragma once

#include "engine/history_text.h"
#include "engine/task_index.h"
#include "engine/task_info.h"
#include "platform/win32/critical_section.h"
#include "platform/xmldom/document.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace tarvex {

// Bits of an update mask: which fields ModifyTask and UpdateTask change.
enum TaskField {
  FieldStatus = 0x1,
  FieldTimeUsed = 0x2,
  FieldProg = 0x4,
  FieldFileSize = 0x8,   // FileSize and Extra.FileSize
  FieldTotalMd5 = 0x10,  // TotalMd5 and Extra.Md5
  FieldPartNum = 0x20,
  FieldPartSize = 0x40,
  FieldToken = 0x80,
  FieldGsid = 0x100,  // the list only: the file has no Gsid
  FieldVideoList = 0x200,
  FieldVideoID = 0x400,
  FieldUrl = 0x4000,
  FieldExtraResult = 0x8000,  // Extra.Title, Extra.Format, Extra.Quality, Extra.FileSize
};

class TaskHistory {
 public:
  TaskHistory();
  ~TaskHistory();
  TaskHistory(const TaskHistory&) = delete;
  TaskHistory& operator=(const TaskHistory&) = delete;

  // The list.

  // Appends a copy; returns the number of records afterwards.
  int InsertTask(const TaskInfo& task);
  bool EraseTask(const std::string& id);
  bool EraseAll();
  // Whether a record with the ID exists; when out is given it is assigned the
  // record (keeping its own ErrorText).
  bool GetTask(const std::string& id, TaskInfo* out);
  // Copies the fields of the mask from task into the stored record.
  bool ModifyTask(const std::string& id, const TaskInfo& task, int mask);
  // Calls the visitor with each record in list order until it returns false.
  void ForEachTask(const std::function<bool(const TaskInfo&)>& visitor);

  // The file.

  // Reads the history file into the document and the list, starting over.
  // Returns the number of records, or -1 when the file exists but cannot be read.
  int Load(const std::string& path);
  // Appends a "Task" element for the record and writes the file.
  bool SaveTask(const TaskInfo& task);
  // Removes the first "Task" with the ID; writes the file whether or not one
  // was removed, and returns whether one was.
  bool RemoveTask(const std::string& id);
  // Removes every "Task" and writes the file.
  bool Clear();
  // Rewrites the elements of the mask in the first "Task" with the ID and
  // writes the file. False, writing nothing, when there is no such element or
  // it lacks a child the mask (or "Extra", always required) names; texts set
  // before the missing child stay in the document for the next save.
  bool UpdateTask(const std::string& id, const TaskInfo& task, int mask);

 private:
  platform::xml::element History() const;
  bool Save();
  bool StartAfresh();

  platform::critical_section lock_;
  std::list<TaskInfo> tasks_;
  std::string path_;
  std::unique_ptr<platform::xml::document> document_;
  TaskIndex index_;
  HistoryText text_;
};

}  // namespace tarvex
