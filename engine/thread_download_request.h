// ThreadDownloadRequest: the worker that finds out what a download task
// fetches.
//
// It asks the video-address URL for the video's title and its three lists of
// part URLs (SD, HD, plain) — or, when the task's Url is already set, takes
// that one address as the plain list without asking — then probes the lists
// in the order SD, HD, plain and takes the first whose every part answers with
// its length (their sum above 0): the task gets that list as VideoList (each
// item at its final address after redirects), its total size (FileSize), its
// quality (2 SD, 1 HD, 0 plain), the part count and the format of the first
// part's URL. Events: 6 with the task at the start; 2 with the size and 7 with
// the task at the end.
//
// Thread safety: see ThreadTaskRequest.
#pragma once

#include "engine/thread_task_request.h"

#include <vector>

namespace tarvex {

class ThreadDownloadRequest : public ThreadTaskRequest {
 public:
  static constexpr int ReplyCapacity = 65536;

  ThreadDownloadRequest(const TaskInfo& task, ITaskWatch* executor);

  // The format named by a part's URL: behind its last "/", up to the first
  // "?", behind the last "." when there is one; empty without a "/".
  static std::string FormatOfUrl(const std::string& url);

 protected:
  int Entry() override;

 private:
  void QueryAddress();
  void ReadAddressReply();
  void ChooseList();
  // Probes every item of the list, setting each to its final address; the sum
  // of their lengths, or 0 when a probe failed (or a stop came).
  std::int64_t ProbeList(std::vector<VideoItem>& list);

  std::vector<VideoItem> plain_;
  std::vector<VideoItem> hd_;
  std::vector<VideoItem> sd_;
  std::string probeError_;  // the text of the last probe that failed
};

}  // namespace tarvex
