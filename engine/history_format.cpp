/*
 * Converts task records to and from the XML elements of the history file, and creates that file
 * when it is absent. The writers append one child element per value in a fixed order; the readers
 * look children up by name, so the order does not matter to them. The task's Type decides the
 * layout of Extra on both sides, so it has to be read before Extra. The upload texts come from the
 * table kExtraTexts, which writer and reader share, so an entry added there changes both.
 */
#include "engine/history_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tarvex {

using platform::xml::document;
using platform::xml::element;

const char kHistorySkeleton[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><History></History></Root>";

bool CreateHistoryFile(const std::string& path) {
  // Opening for writing without O_CREAT tests that the file exists and can be written, and leaves
  // its content alone.
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // O_EXCL makes this fail if the file has appeared since the first open, so another writer's
  // content is not overwritten with the skeleton.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const std::size_t size = std::strlen(kHistorySkeleton);
  const bool written = ::write(fd, kHistorySkeleton, size) == static_cast<ssize_t>(size);
  // The descriptor is closed even after a short write, and an error from close counts as a failed
  // write too.
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());  // never leave a cut skeleton behind
    return false;
  }
  return true;
}

std::int64_t ReadInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

int ReadInt32(const std::string& text) {
  // Read as 64 bits first and clamped afterwards, so "3000000000" gives 2147483647 instead of a
  // wrapped value; a number too long even for 64 bits is already held at the limit by strtoll.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

namespace {

// Appends a new child element holding the text, and returns it.
element AppendText(document& doc, element parent, const char* name, const std::string& text) {
  element child = doc.create_element(name);
  parent.append(child);
  child.set_text(text);
  return child;
}

void AppendNumber(document& doc, element parent, const char* name, std::int64_t value) {
  AppendText(doc, parent, name, std::to_string(value));
}

void WriteUploadExtra(document& doc, element extra, const TaskExtra& data) {
  for (const ExtraText& text : kExtraTexts) {
    AppendText(doc, extra, text.name, data.*text.info);
    if (text.info == &TaskExtra::Tag) AppendText(doc, extra, "CatId", data.CatId);  // kept twice
  }
  AppendNumber(doc, extra, "IsDelete", data.IsDelete);
  AppendNumber(doc, extra, "FileSize", data.FileSize);
}

void WriteDownloadExtra(document& doc, element extra, const TaskExtra& data) {
  AppendText(doc, extra, "Title", data.Title);
  AppendText(doc, extra, "Format", data.Format);
  AppendNumber(doc, extra, "Quality", data.Quality);
  AppendNumber(doc, extra, "FileSize", data.FileSize);
}

// Looks up required children by name; any missing one makes the whole read fail.
class RequiredChildren {
 public:
  explicit RequiredChildren(const element& parent) : parent_(parent) {}

  // When the child is missing, out keeps its former value. A child that is there but holds no text
  // still counts as present.
  bool Text(const char* name, std::string& out) {
    const element child = parent_.first_child(name);
    if (!child) return false;
    out = child.text();
    return true;
  }
  bool Int(const char* name, int& out) {
    std::string text;
    if (!Text(name, text)) return false;
    out = ReadInt32(text);
    return true;
  }
  // The type of the field picks the overload, and with it the limits to which a number is clamped.
  bool Int(const char* name, std::int64_t& out) {
    std::string text;
    if (!Text(name, text)) return false;
    out = ReadInt64(text);
    return true;
  }

 private:
  element parent_;
};

bool ReadUploadExtra(const element& extra, TaskExtra& data) {
  RequiredChildren read(extra);
  for (const ExtraText& text : kExtraTexts)
    if (!read.Text(text.name, data.*text.info)) return false;
  return read.Int("IsDelete", data.IsDelete) && read.Int("FileSize", data.FileSize);
}

bool ReadDownloadExtra(const element& extra, TaskExtra& data) {
  RequiredChildren read(extra);
  return read.Text("Format", data.Format) && read.Text("Title", data.Title) &&
         read.Int("Quality", data.Quality) && read.Int("FileSize", data.FileSize);
}

}  // namespace

void WriteVideoItems(document& doc, element videoList, const std::vector<VideoItem>& items) {
  for (const VideoItem& entry : items) {
    element item = doc.create_element("Item");
    videoList.append(item);
    AppendText(doc, item, "Url", entry.Url);
    AppendNumber(doc, item, "Duration", entry.Duration);
  }
}

element WriteTaskElement(document& doc, element history, const TaskInfo& task) {
  element node = doc.create_element("Task");
  history.append(node);
  AppendText(doc, node, "ID", task.ID);
  AppendText(doc, node, "Token", task.Token);
  AppendText(doc, node, "Url", task.Url);
  AppendText(doc, node, "LocalPath", task.LocalPath);
  AppendText(doc, node, "User", task.User);
  AppendText(doc, node, "TotalMd5", task.TotalMd5);
  AppendText(doc, node, "Prog", task.Prog);
  AppendText(doc, node, "VideoID", task.VideoID);
  // Created empty: the entries of task.VideoList are not written here. WriteVideoItems adds items
  // to such an element.
  node.append(doc.create_element("VideoList"));
  AppendNumber(doc, node, "Type", task.Type);
  AppendNumber(doc, node, "Status", task.Status);
  AppendNumber(doc, node, "TimeUsed", task.TimeUsed);
  AppendNumber(doc, node, "PartNum", task.PartNum);
  AppendNumber(doc, node, "PartSize", task.PartSize);
  AppendNumber(doc, node, "FileSize", task.FileSize);
  AppendNumber(doc, node, "AckSize", task.AckSize);

  element extra = doc.create_element("Extra");
  node.append(extra);
  // A Type other than TaskUpload is stored in the download layout; ReadTaskElement makes the same
  // choice.
  if (task.Type == ITS::TaskUpload)
    WriteUploadExtra(doc, extra, task.Extra);
  else
    WriteDownloadExtra(doc, extra, task.Extra);

  element custom = doc.create_element("Custom");
  node.append(custom);
  for (const auto& pair : task.Custom) {  // std::map: ascending byte-wise key order
    element item = doc.create_element("Item");
    custom.append(item);
    AppendText(doc, item, "Key", pair.first);
    AppendText(doc, item, "Value", pair.second);
  }
  return node;
}

bool ReadTaskElement(const element& node, TaskInfo& task) {
  // Starting from a fresh record keeps the caller's former values out of the result. After a false
  // return the record may be partly filled and must not be used.
  task = TaskInfo();
  task.ErrorText.clear();
  RequiredChildren read(node);
  // The chain stops at the first missing child and leaves the later fields at their fresh values.
  // A number's text cannot fail the read, since text without digits gives 0.
  const bool scalars = read.Text("ID", task.ID) && read.Text("Token", task.Token) && read.Text("Url", task.Url) &&
                       read.Text("LocalPath", task.LocalPath) && read.Text("User", task.User) &&
                       read.Text("TotalMd5", task.TotalMd5) && read.Text("Prog", task.Prog) &&
                       read.Text("VideoID", task.VideoID) && read.Int("Type", task.Type) &&
                       read.Int("Status", task.Status) && read.Int("TimeUsed", task.TimeUsed) &&
                       read.Int("PartNum", task.PartNum) && read.Int("PartSize", task.PartSize) &&
                       read.Int("FileSize", task.FileSize) && read.Int("AckSize", task.AckSize);
  const element videoList = node.first_child("VideoList");
  const element extra = node.first_child("Extra");
  const element custom = node.first_child("Custom");
  if (!scalars || !videoList || !extra || !custom) return false;

  for (const element& item : videoList.children("Item")) {
    VideoItem entry;
    entry.Url = item.first_child("Url").text();
    entry.Duration = ReadInt32(item.first_child("Duration").text());
    task.VideoList.push_back(entry);
  }

  const bool extraRead = task.Type == ITS::TaskUpload ? ReadUploadExtra(extra, task.Extra)
                                                      : ReadDownloadExtra(extra, task.Extra);
  if (!extraRead) return false;

  for (const element& item : custom.children("Item")) {
    const element key = item.first_child("Key");
    const element value = item.first_child("Value");
    // An item that lacks its Key or Value is skipped and does not fail the record, unlike a
    // missing scalar.
    if (key && value) task.Custom.emplace(key.text(), value.text());  // the first value of a key stays
  }
  return true;
}

}  // namespace tarvex
