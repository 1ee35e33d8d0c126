// ThreadHttpTrans: the base of the workers that move one part of a task
// (ThreadHttpUpload, ThreadHttpDownload).
//
// A part worker keeps its own copy of the task and of the part's PartInfo,
// fills in the outcome (result, error, length, progress) and reports to its
// executor with the part events: 9 when the part starts, 11 with the bytes
// moved so far (every 2000 ms while the file streams; an upload's bytes as
// far as the server has acknowledged them), 10 when it has ended, good or
// not. Its HTTP client uses the engine's whole time-out and reports
// the transfer back to the worker (IHttpWatch).
//
// Thread safety: a detached TaskWorker (see task_worker.h). The executor may
// call Stop from another thread while the worker runs; OnProgress runs on the
// channel's monitor thread while the worker's thread waits in its transfer.
#pragma once

#include "engine/http_watch.h"
#include "engine/stoppable_client.h"
#include "engine/task_info.h"
#include "engine/task_worker.h"

namespace tarvex {

class ITaskWatch;

class ThreadHttpTrans : public TaskWorker, public IHttpWatch {
 public:
  // Asks the worker to end: the part's result becomes stopped (5) and the
  // running transfer ends at once. The worker still reports event 10.
  virtual void Stop();

  void OnProgress(int reserved, const std::int64_t* bytes) override;
  void OnLength(int reserved, const std::int64_t* length) override;

 protected:
  ThreadHttpTrans(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                  const ClientOptions& options);

  void Report(int event);
  // Takes the client's result of the part's transfer into the PartInfo, with
  // the client's error text for a failure.
  void TakeResult(int result);

  TaskInfo task_;
  ITaskWatch* const executor_;
  PartInfo part_;
  StoppableClient client_;
};

}  // namespace tarvex
