// ThreadHttpUpload: the worker that sends one part of an upload.
//
// It reports the part as started (event 9), computes the part's MD5 — one part
// digest at a time in the whole process, under one lock — and posts the
// part's bytes as a multipart form to the upload server (the task's Url and
// the configured upload path) with the head lines guid, partindex (counted
// from 1), partmd5 and userid; the file field is named ID + the index counted
// from 0. The "Result" reply accepts (Status other than 0) or refuses the
// part (result 4, error "id[:description]"; id 211 makes the part worth
// retrying). A part that cannot be read whole fails with result 3. Event 10
// ends it, in every case.
//
// Thread safety: see ThreadHttpTrans.
#pragma once

#include "engine/thread_http_trans.h"

#include <string>

namespace tarvex {

class ThreadHttpUpload : public ThreadHttpTrans {
 public:
  static constexpr int ReplyCapacity = 8192;
  static constexpr int RetryableError = 211;

  ThreadHttpUpload(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                   const ClientOptions& options);

 protected:
  int Entry() override;

 private:
  void PartMd5();
  void UploadPart();
  void ReadPartReply(const char* reply, int length);

  std::string digest_;
};

}  // namespace tarvex
