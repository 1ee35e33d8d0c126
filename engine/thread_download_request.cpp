/*
 * Turns a task into a list of part addresses with a known total size. Entry works in two stages:
 * QueryAddress fills the candidate lists, from the task's own address or from a reply that
 * ReadAddressReply parses, and ChooseList probes them in turn and writes the first usable one into
 * task_. The second stage runs only when Result is HttpOk after the first. Events carry pointers
 * into task_, so its fields are settled before the closing report.
 */
#include "engine/thread_download_request.h"

#include "engine/log.h"
#include "engine/reply_xml.h"
#include "engine/setting.h"
#include "engine/task_watch.h"
#include "engine/text.h"

#include <cstdlib>

namespace tarvex {

namespace {

// Told when a part's address answers without the part's length: the part
// could not be fetched whole.
const char kNoLength[] = "服务器未返回文件长度";

// An address as a request line can carry it: no white space around it, and
// control characters, blanks and bytes of 0x80 and above percent-escaped, so
// that no text of a reply can split the request or add head lines to it.
std::string RequestableUrl(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::string::size_type last = text.find_last_not_of(" \t\r\n");
  std::string url;
  for (std::string::size_type i = first; i <= last; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    // A "%" already in the text is left alone, so an escaped address keeps its meaning and a
    // second pass changes nothing: "a b%20c" becomes "a%20b%20c" and then stays so.
    if (byte <= 0x20 || byte >= 0x7f) {
      AppendPercentEscape(url, byte);
    } else {
      url += static_cast<char>(byte);
    }
  }
  return url;
}

// An item that lacks its url or duration is still added, with that field at its default, so the
// list keeps the reply's count and order and a missing part is not silently skipped.
std::vector<VideoItem> ItemsOf(const ReplyXml& reply, const std::string& path) {
  std::vector<VideoItem> items;
  for (const platform::xml::element& element : reply.Select(path)) {
    VideoItem item;
    if (const platform::xml::element url = element.first_child("url")) item.Url = RequestableUrl(url.text());
    if (const platform::xml::element duration = element.first_child("duration"))
      item.Duration = std::atoi(duration.text().c_str());
    items.push_back(item);
  }
  return items;
}

}  // namespace

ThreadDownloadRequest::ThreadDownloadRequest(const TaskInfo& task, ITaskWatch* executor)
    : ThreadTaskRequest(task, executor, ReplyCapacity) {}

std::string ThreadDownloadRequest::FormatOfUrl(const std::string& url) {
  const std::string::size_type slash = url.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  std::string name = url.substr(slash + 1);
  // The query is cut before the dot is sought, so a dot inside it does not count:
  // "/v/part1.flv?t=1.5" gives "part1.flv" and then "flv", while "/v/part1" gives "part1".
  name = name.substr(0, name.find('?'));
  const std::string::size_type dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

int ThreadDownloadRequest::Entry() {
  Report(EventRequestStart, &task_);
  QueryAddress();
  if (Result() != HttpOk) {
    task_.Status = StatusFailed;
  } else {
    ChooseList();
    // Sent even when ChooseList took no list; the size is then 0.
    Report(EventFileSize, &task_.FileSize);
  }
  Report(EventRequestEnd, &task_);
  return 0;
}

void ThreadDownloadRequest::QueryAddress() {
  if (!task_.Url.empty()) {
    // The client already knows the video's single address.
    VideoItem item;
    item.Url = RequestableUrl(task_.Url);
    plain_.push_back(item);
    // No request is made on this path, so the success that Entry checks for is recorded here.
    Keep(HttpOk);
    return;
  }
  Log::Instance().Print(Log::Info, "%s get video address start", task_.ID.c_str());
  if (GetReply(Setting::Instance().GetUrl(UrlVideoAddress, task_.VideoID.c_str())) != HttpOk) {
    task_.Status = StatusFailed;
    task_.ErrorText = client_.client().GetErrorText();
    return;
  }
  Log::Instance().Print(Log::Info, "%s get video address end", task_.ID.c_str());
  ReadAddressReply();
}

void ThreadDownloadRequest::ReadAddressReply() {
  const ReplyXml reply(reply_.data(), replyLength_);
  sd_ = ItemsOf(reply, "root/data/videoList/videoListSD/item");
  hd_ = ItemsOf(reply, "root/data/videoList/videoListHD/item");
  plain_ = ItemsOf(reply, "root/data/videoList/videoList/item");
  std::string title;
  const bool titled = reply.Find("root/data/title", title);
  if (titled) task_.Extra.Title = title;
  if (titled && (!sd_.empty() || !hd_.empty() || !plain_.empty())) return;

  // The request succeeded, but a reply without a title or without a single item is of no use.
  // Recording an error keeps Entry from probing empty lists. The text shown is the one
  // ReplyErrorText finds, or else the reply itself.
  Keep(HttpStatusError);
  std::string error;
  task_.ErrorText = ReplyErrorText(reply, "root/code", "root/msg", error) ? error : ReplyText();
}

void ThreadDownloadRequest::ChooseList() {
  // What the site answers now replaces any list a former run stored.
  task_.VideoList.clear();
  task_.FileSize = 0;
  struct Candidate {
    std::vector<VideoItem>* list;
    int quality;
  };
  const Candidate candidates[] = {{&sd_, 2}, {&hd_, 1}, {&plain_, 0}};
  for (const Candidate& candidate : candidates) {
    if (Result() == HttpStopped) break;
    // A sum of 0 means that the list is unusable, and the next one is tried. With SD parts of 100
    // and 200 bytes the sum is 300, SD is taken with quality 2 and HD is not probed; if the second
    // SD part fails, the 100 is dropped and HD follows.
    task_.FileSize = ProbeList(*candidate.list);
    if (task_.FileSize != 0) {
      task_.Extra.Quality = candidate.quality;
      task_.VideoList = *candidate.list;
      break;
    }
  }

  // Tested first because a stop during the probing also leaves VideoList empty and would otherwise
  // be told as a failure.
  if (Result() == HttpStopped) {
    task_.Status = StatusStopped;
  } else if (task_.VideoList.empty()) {
    task_.Status = StatusFailed;
    task_.ErrorText = probeError_;
  } else {
    task_.PartNum = static_cast<int>(task_.VideoList.size());
    task_.Extra.Format = FormatOfUrl(task_.VideoList.front().Url);
  }
}

std::int64_t ThreadDownloadRequest::ProbeList(std::vector<VideoItem>& list) {
  std::int64_t total = 0;
  for (VideoItem& item : list) {
    if (Result() == HttpStopped) return 0;
    std::int64_t length = -1;
    // Set back to the buffer's full size for each probe, because the same variable also holds the
    // length of a reply, as ReadAddressReply uses it.
    replyLength_ = static_cast<int>(reply_.size());
    const int result = Keep(client_.client().Probe(item.Url, reply_.data(), replyLength_, length));
    if (result != HttpOk) {
      probeError_ = client_.client().GetErrorText();
      return 0;
    }
    // Still below 0 means that no length was announced; one unknown part makes the sum
    // meaningless, so the whole list is given up.
    if (length < 0) {
      probeError_ = kNoLength;
      Keep(HttpStatusError);
      return 0;
    }
    total += length;
    // The probe's reply text is the part's final address. It comes from outside, so it is escaped
    // like the first one. The list is changed in place, which is why ChooseList copies it only
    // after probing.
    item.Url = RequestableUrl(ReplyText());
  }
  return total;
}

}  // namespace tarvex
