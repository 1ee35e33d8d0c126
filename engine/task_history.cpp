/*
 * Each operation works, under the store's lock, on one of two halves: the list of records, or the
 * document with its ID index and its kept text. A document change follows one path: find the
 * element, alter the tree, tell index_ and text_ about it, then let Save write the bytes of text_
 * to path_. Load has to run before the document half is used, because document_ is null until then
 * and those operations return false. It is also the one place where one half fills the other,
 * reading the list out of the document.
 */
#include "engine/task_history.h"

#include "engine/history_format.h"
#include "engine/log.h"
#include "engine/text.h"
#include "platform/files/replace_file.h"

#include <unistd.h>

#include <mutex>

namespace tarvex {

using platform::xml::element;
using Guard = std::lock_guard<platform::critical_section>;

namespace {

// One child whose text UpdateTask rewrites for a bit of the mask.
struct ChildText {
  int bit;
  const char* name;
  std::string (*text)(const TaskInfo&);
};

// Children of "Task", in the order they are rewritten.
const ChildText kTaskChildren[] = {
    {FieldStatus, "Status", [](const TaskInfo& t) { return std::to_string(t.Status); }},
    {FieldTimeUsed, "TimeUsed", [](const TaskInfo& t) { return std::to_string(t.TimeUsed); }},
    {FieldProg, "Prog", [](const TaskInfo& t) { return t.Prog; }},
    {FieldVideoID, "VideoID", [](const TaskInfo& t) { return t.VideoID; }},
    {FieldFileSize, "FileSize", [](const TaskInfo& t) { return std::to_string(t.FileSize); }},
    {FieldTotalMd5, "TotalMd5", [](const TaskInfo& t) { return t.TotalMd5; }},
    {FieldPartNum, "PartNum", [](const TaskInfo& t) { return std::to_string(t.PartNum); }},
    {FieldPartSize, "PartSize", [](const TaskInfo& t) { return std::to_string(t.PartSize); }},
    {FieldToken, "Token", [](const TaskInfo& t) { return t.Token; }},
    {FieldUrl, "Url", [](const TaskInfo& t) { return t.Url; }},
};

// Children of "Extra", in the order they are rewritten.
const ChildText kExtraChildren[] = {
    {FieldFileSize, "FileSize", [](const TaskInfo& t) { return std::to_string(t.Extra.FileSize); }},
    {FieldTotalMd5, "Md5", [](const TaskInfo& t) { return t.Extra.Md5; }},
    {FieldExtraResult, "Title", [](const TaskInfo& t) { return t.Extra.Title; }},
    {FieldExtraResult, "Format", [](const TaskInfo& t) { return t.Extra.Format; }},
    {FieldExtraResult, "Quality", [](const TaskInfo& t) { return std::to_string(t.Extra.Quality); }},
    {FieldExtraResult, "FileSize", [](const TaskInfo& t) { return std::to_string(t.Extra.FileSize); }},
};

// Rewrites the children of the mask below parent; false at the first missing one.
template <std::size_t N>
bool RewriteChildren(element parent, const ChildText (&children)[N], const TaskInfo& task, int mask) {
  // Several rows may share a bit, so FieldExtraResult (0x8000) rewrites four children of "Extra"
  // in one call. Bits without a row, such as FieldGsid and FieldVideoList, pass through here
  // without effect.
  for (const ChildText& child : children) {
    if (!(mask & child.bit)) continue;
    element node = parent.first_child(child.name);
    if (!node) return false;
    node.set_text(child.text(task));
  }
  return true;
}

// A name beside path that no file has yet, for keeping a damaged file.
std::string BrokenName(const std::string& path) {
  std::string name = path + ".broken";
  // The name is tested again after each step: with "h.xml.broken" taken, the loop moves to
  // "h.xml.broken.2" and checks that one before accepting it.
  for (int n = 2; ::access(name.c_str(), F_OK) == 0 && n < 10000; ++n) name = path + ".broken." + std::to_string(n);
  return name;
}

}  // namespace

TaskHistory::TaskHistory() = default;

TaskHistory::~TaskHistory() = default;

int TaskHistory::InsertTask(const TaskInfo& task) {
  Guard guard(lock_);
  // The stored copy starts with an empty ErrorText, since RecordLocalText does not follow its
  // record. IDs are not compared here, so a repeated ID gives a second record behind the first.
  tasks_.push_back(task);
  return static_cast<int>(tasks_.size());
}

bool TaskHistory::EraseTask(const std::string& id) {
  Guard guard(lock_);
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->ID == id) {
      // Erasing invalidates the iterator, so the loop must not go on after this. A later record
      // with the same ID stays in the list.
      tasks_.erase(it);
      return true;
    }
  }
  return false;
}

bool TaskHistory::EraseAll() {
  Guard guard(lock_);
  tasks_.clear();
  return true;
}

bool TaskHistory::GetTask(const std::string& id, TaskInfo* out) {
  Guard guard(lock_);
  for (const TaskInfo& task : tasks_) {
    if (task.ID == id) {
      if (out) *out = task;
      return true;
    }
  }
  return false;
}

bool TaskHistory::ModifyTask(const std::string& id, const TaskInfo& from, int mask) {
  Guard guard(lock_);
  for (TaskInfo& task : tasks_) {
    if (task.ID != id) continue;
    if (mask & FieldStatus) task.Status = from.Status;
    if (mask & FieldTimeUsed) task.TimeUsed = from.TimeUsed;
    if (mask & FieldProg) task.Prog = from.Prog;
    // One source value sets both sizes, but the FieldExtraResult block below runs later and has
    // the last word on Extra.FileSize. With mask 0x8008, FileSize comes from from.FileSize and
    // Extra.FileSize from from.Extra.FileSize.
    if (mask & FieldFileSize) task.FileSize = task.Extra.FileSize = from.FileSize;
    if (mask & FieldTotalMd5) task.TotalMd5 = task.Extra.Md5 = from.TotalMd5;
    if (mask & FieldPartNum) task.PartNum = from.PartNum;
    if (mask & FieldPartSize) task.PartSize = from.PartSize;
    if (mask & FieldToken) task.Token = from.Token;
    if (mask & FieldGsid) task.Gsid = from.Gsid;
    if (mask & FieldVideoList) task.VideoList = from.VideoList;
    if (mask & FieldVideoID) task.VideoID = from.VideoID;
    if (mask & FieldUrl) task.Url = from.Url;
    if (mask & FieldExtraResult) {
      task.Extra.Title = from.Extra.Title;
      task.Extra.Format = from.Extra.Format;
      task.Extra.Quality = from.Extra.Quality;
      task.Extra.FileSize = from.Extra.FileSize;
    }
    return true;
  }
  return false;
}

// The recursive lock lets a visitor call the store again on the same thread, but it must not erase
// the record it is being shown, because the loop still steps on from that list node.
void TaskHistory::ForEachTask(const std::function<bool(const TaskInfo&)>& visitor) {
  Guard guard(lock_);
  for (const TaskInfo& task : tasks_)
    if (!visitor(task)) return;
}

int TaskHistory::Load(const std::string& path) {
  Guard guard(lock_);
  document_.reset(new platform::xml::document);
  index_.Rebuild(*document_);  // no handle into the old document may stay
  text_.Reset(document_.get(), element());
  tasks_.clear();
  // Set before the file is read, because StartAfresh and every later Save work on path_.
  path_ = path;

  switch (document_->load_file(path)) {
    case platform::xml::load_result::unreadable:
      Log::Instance().Print(Log::Error, "task history %s cannot be read: %s", path.c_str(),
                            GetLastErrorText().c_str());
      return -1;
    case platform::xml::load_result::missing:
    case platform::xml::load_result::malformed:
      StartAfresh();
      break;
    case platform::xml::load_result::loaded:
      if (!History()) StartAfresh();
      break;
  }

  for (const element& node : document_->select("Root/History/Task")) {
    TaskInfo task;
    // The result counts records, not elements: five "Task" elements of which one is incomplete
    // give 4.
    if (ReadTaskElement(node, task)) tasks_.push_back(task);  // incomplete ones stay in the file only
  }
  // Runs after StartAfresh may have replaced the document's content, so that the handles belong to
  // the final tree. It also covers elements the list skipped, as long as they have an "ID", so
  // RemoveTask and UpdateTask can still reach those.
  index_.Rebuild(*document_);
  text_.Reset(document_.get(), History());
  return static_cast<int>(tasks_.size());
}

// Keeps a damaged file aside and begins an empty history in its place. When the
// damaged file cannot be moved, the document stays empty, so that no save
// overwrites it.
bool TaskHistory::StartAfresh() {
  // A file that does not exist has nothing to keep, so a first run goes straight to creating one.
  if (::access(path_.c_str(), F_OK) == 0) {
    const std::string kept = BrokenName(path_);
    // The new name lies in the same directory, so a plain rename is enough, and it frees path_ for
    // the new file.
    if (::rename(path_.c_str(), kept.c_str()) != 0) {
      Log::Instance().Print(Log::Error, "task history %s is damaged and cannot be kept aside: %s",
                            path_.c_str(), GetLastErrorText().c_str());
      return false;
    }
    Log::Instance().Print(Log::Warn, "task history %s was damaged: kept as %s, starting an empty history",
                          path_.c_str(), kept.c_str());
  }
  if (!CreateHistoryFile(path_))
    Log::Instance().Print(Log::Error, "task history %s cannot be created: %s", path_.c_str(),
                          GetLastErrorText().c_str());
  // The skeleton is loaded even when the file could not be created: work then goes on in memory
  // and the next Save tries to write path_ again.
  return document_->load_string(kHistorySkeleton);
}

element TaskHistory::History() const {
  // Should the document hold several "History" elements, the first one is used, and new tasks are
  // appended there.
  const auto found = document_->select("Root/History");
  return found.empty() ? element() : found.front();
}

bool TaskHistory::Save() {
  // The bytes come from text_, not from a fresh walk of the tree, so an edit that text_ was not
  // told about would be missing from the file. A failed write undoes nothing in memory; the next
  // successful save carries the change.
  if (platform::replace_file(path_, text_.Bytes(), platform::ordinary_file_mode)) return true;
  Log::Instance().Print(Log::Error, "task history %s not saved: %s", path_.c_str(), GetLastErrorText().c_str());
  return false;
}

bool TaskHistory::SaveTask(const TaskInfo& task) {
  Guard guard(lock_);
  if (!document_) return false;
  element history = History();
  if (!history) return false;
  // The element is attached to the tree first, since index_ may have to rebuild itself from the
  // document when told of it.
  const element node = WriteTaskElement(*document_, history, task);
  index_.Appended(*document_, node);
  text_.Appended(node);
  return Save();
}

bool TaskHistory::RemoveTask(const std::string& id) {
  Guard guard(lock_);
  if (!document_) return false;
  element history = History();
  if (!history) return false;
  const element node = index_.First(id);
  // The handle is kept in a local because text_ still needs it after the element has left the
  // tree. It came from index_.First, so RemovedFirst drops exactly this entry.
  const bool removed = history.remove(node);
  if (removed) {
    index_.RemovedFirst(id);
    text_.Removed(node);
  }
  // A failed write is logged by Save and does not alter the result, which speaks of the document
  // alone.
  Save();
  return removed;
}

bool TaskHistory::Clear() {
  Guard guard(lock_);
  if (!document_) return false;
  element history = History();
  if (!history) return false;
  for (const element& node : document_->select("Root/History/Task")) history.remove(node);
  // The loop reports no single removal, so index and text are both rebuilt here, before Save reads
  // the bytes.
  index_.Rebuild(*document_);
  text_.Reset(document_.get(), history);
  return Save();
}

bool TaskHistory::UpdateTask(const std::string& id, const TaskInfo& task, int mask) {
  Guard guard(lock_);
  if (!document_) return false;
  element node = index_.First(id);
  if (!node) return false;
  // Marked before the first rewrite because the early returns below would skip a later call,
  // leaving the kept text behind the tree.
  text_.Changed(node);  // texts set before a missing child stay for the next save
  if (!RewriteChildren(node, kTaskChildren, task, mask)) return false;

  if (mask & FieldVideoList) {
    const element old = node.first_child("VideoList");
    if (!old) return false;
    // The number of videos can change, so the list is replaced instead of rewritten in place. The
    // new "VideoList" becomes the last child of "Task", wherever the old one stood; lookups go by
    // name, so its position does not matter to them.
    node.remove(old);
    element list = document_->create_element("VideoList");
    node.append(list);
    WriteVideoItems(*document_, list, task.VideoList);
  }

  const element extra = node.first_child("Extra");
  // Runs for every mask, so even a plain FieldStatus update fails without "Extra", although no row
  // of its table has that bit.
  if (!extra || !RewriteChildren(extra, kExtraChildren, task, mask)) return false;
  return Save();
}

}  // namespace tarvex
