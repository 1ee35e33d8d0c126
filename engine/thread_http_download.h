// ThreadHttpDownload: the worker that fetches one part of a download into its
// own part file (the PartInfo's path), from the part's address in the task's
// VideoList, always from the part's start (an existing file is written anew).
//
// The part is reported as started (event 9) when the server has announced its
// length; a body without a length is read until the server closes, and the
// part's length is then the size of the file written. Event 10 ends it, in
// every case, with result 0, 2 (transfer), 3 (file), 4 (refused) or 5
// (stopped).
//
// Thread safety: see ThreadHttpTrans.
#pragma once

#include "engine/thread_http_trans.h"

namespace tarvex {

class ThreadHttpDownload : public ThreadHttpTrans {
 public:
  ThreadHttpDownload(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                     const ClientOptions& options);

  void OnLength(int reserved, const std::int64_t* length) override;

 protected:
  int Entry() override;
};

}  // namespace tarvex
