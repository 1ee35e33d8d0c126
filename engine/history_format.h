// The task-history file: its skeleton, and one task record as a "Task" element.
//
// The document is "<Root><History>" with one "Task" per task, in the order the
// tasks were added; every value is the text of an element of its own (no
// attributes), numbers in decimal. A "Task" holds, in this order: ID, Token,
// Url, LocalPath, User, TotalMd5, Prog, VideoID, VideoList (Item: Url,
// Duration), Type, Status, TimeUsed, PartNum, PartSize, FileSize, AckSize,
// Extra, Custom (Item: Key, Value; ascending key order). An upload's Extra holds
// the 20 texts of the extra data (CatId twice), IsDelete and FileSize; a
// download's Extra holds Title, Format, Quality and FileSize. Gsid and
// ErrorText are never stored.
//
// Thread safety: the functions are reentrant; a document is the caller's to
// guard.
#pragma once

#include "engine/task_info.h"
#include "platform/xmldom/document.h"

#include <string>

namespace tarvex {

// The history file that CreateHistoryFile writes: 71 bytes, no byte-order mark,
// no final line end.
extern const char kHistorySkeleton[];

// Leaves an existing file untouched; otherwise creates the file with the
// skeleton. False when the file neither exists (writable) nor can be created.
bool CreateHistoryFile(const std::string& path);

// Builds one "Task" element from the record, appends it to history and returns it.
platform::xml::element WriteTaskElement(platform::xml::document& document, platform::xml::element history,
                      const TaskInfo& task);

// Appends one "Item" (Url, Duration) per entry to a "VideoList" element.
void WriteVideoItems(platform::xml::document& document, platform::xml::element videoList,
                     const std::vector<VideoItem>& items);

// Reads a "Task" element into task (reset to a fresh record first); false when
// a required child is missing, the element then yields no record.
bool ReadTaskElement(const platform::xml::element& element, TaskInfo& task);

// Numbers of element texts, read as decimal: leading white space and one sign,
// up to the first other character; no digits give 0; out of range gives the
// nearest limit.
int ReadInt32(const std::string& text);
std::int64_t ReadInt64(const std::string& text);

}  // namespace tarvex
