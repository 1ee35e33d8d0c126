// ThreadUploadRequest: the worker that negotiates an upload with the site.
//
// First the MD5 check: a GET of the check URL for the file's digest; when the
// reply says the site already holds the file (NecessaryUpload other than
// "true"), the task ends as a success without any transfer (Status 0, VideoID
// from repeatVideoId). Then the upload request: a form POST (guid, filename,
// ext, totalparts, totalmd5, size, gsid, userid, clientip; every value
// form-encoded) to the stored server of a resumed task or to the configured
// request URL; the "Result" reply names the upload server (Url, and a
// VideoList item so that a resumption asks the same server) and, with status
// 2, the parts it already holds (Prog). Events: 6 with the task at the start,
// 7 with the task at the end, always.
//
// Thread safety: see ThreadTaskRequest.
#pragma once

#include "engine/thread_task_request.h"

namespace tarvex {

class ThreadUploadRequest : public ThreadTaskRequest {
 public:
  static constexpr int ReplyCapacity = 8192;

  ThreadUploadRequest(const TaskInfo& task, ITaskWatch* executor);

 protected:
  int Entry() override;

 private:
  void CheckMd5();
  void PostRequest();
  void ReadRequestReply();

  bool needUpload_ = true;
};

}  // namespace tarvex
