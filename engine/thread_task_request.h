// ThreadTaskRequest: the base of the workers that negotiate a task with the
// site before its parts move (ThreadUploadRequest, ThreadDownloadRequest).
//
// A request worker works on its own copy of the task: it fills in the
// request's results (Status, ErrorText and what the site answered) and hands
// the copy to its executor with event 7, after its last change; the executor
// takes the results over from that payload. Its HTTP client uses half the
// engine's time-out. The reply of each exchange lands in a buffer of fixed
// size, read by its length (never as a terminated text).
//
// Thread safety: a detached TaskWorker (see task_worker.h); the executor may
// call Stop from another thread while the worker runs.
#pragma once

#include "engine/stoppable_client.h"
#include "engine/task_info.h"
#include "engine/task_worker.h"

#include <string>
#include <vector>

namespace tarvex {

class ITaskWatch;

class ThreadTaskRequest : public TaskWorker {
 public:
  // Asks the worker to end: its result becomes stopped and the running
  // exchange ends at once. The worker still reports event 7.
  virtual void Stop();

 protected:
  ThreadTaskRequest(const TaskInfo& task, ITaskWatch* executor, int replyCapacity);

  void Report(int event, void* payload);
  // The worker's result after an exchange that returned result (stopped after
  // a stop, whatever the exchange said).
  int Keep(int result);
  int Result() const { return client_.Outcome(result_); }
  // The reply body of the last exchange.
  std::string ReplyText() const { return std::string(reply_.data(), static_cast<std::size_t>(replyLength_)); }
  // GET of url, or POST of the client's form fields to url, with the reply
  // body into the reply buffer; the worker's result (Keep).
  int GetReply(const std::string& url);
  int PostReply(const std::string& url);

  TaskInfo task_;
  ITaskWatch* const executor_;
  StoppableClient client_;
  std::vector<char> reply_;
  int replyLength_ = 0;

 private:
  int Exchange(int (HttpClient::*operation)(const std::string&, char*, int&), const std::string& url);

  int result_ = HttpOk;
};

}  // namespace tarvex
