/*
 * Holds what the part workers share: the client's callbacks and results are written into part_,
 * and Report hands the executor a pointer to that same part_, so a field has to be set before its
 * event is sent.
 */
#include "engine/thread_http_trans.h"

#include "engine/task_watch.h"

namespace tarvex {

ThreadHttpTrans::ThreadHttpTrans(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                                 const ClientOptions& options)
    : task_(task), executor_(executor), part_(part), client_(this, options) {}

void ThreadHttpTrans::Stop() { client_.Stop(); }

void ThreadHttpTrans::OnProgress(int, const std::int64_t* bytes) {
  part_.progress = *bytes;
  Report(EventPartProg);
}

void ThreadHttpTrans::OnLength(int, const std::int64_t*) {}

void ThreadHttpTrans::Report(int event) { executor_->Notify(event, task_.ID.c_str(), &part_); }

void ThreadHttpTrans::TakeResult(int result) {
  part_.result = client_.Outcome(result);
  if (part_.result != HttpOk) part_.error = client_.client().GetErrorText();
}

}  // namespace tarvex
