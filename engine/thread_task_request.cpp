/*
 * Gives a derived worker its HTTP exchanges: GetReply and PostReply hand Exchange the client
 * operation to run, and Keep records how it ended.
 */
#include "engine/thread_task_request.h"

#include "engine/task_watch.h"

namespace tarvex {

ThreadTaskRequest::ThreadTaskRequest(const TaskInfo& task, ITaskWatch* executor, int replyCapacity)
    : task_(task),
      executor_(executor),
      client_(nullptr, ClientOptions::FromSettings(2)),
      reply_(static_cast<std::size_t>(replyCapacity)) {}

void ThreadTaskRequest::Stop() { client_.Stop(); }

void ThreadTaskRequest::Report(int event, void* payload) {
  executor_->Notify(event, task_.ID.c_str(), payload);
}

int ThreadTaskRequest::Keep(int result) {
  result_ = client_.Outcome(result);
  return result_;
}

int ThreadTaskRequest::GetReply(const std::string& url) { return Exchange(&HttpClient::GetToMemory, url); }

int ThreadTaskRequest::PostReply(const std::string& url) { return Exchange(&HttpClient::PostForm, url); }

int ThreadTaskRequest::Exchange(int (HttpClient::*operation)(const std::string&, char*, int&),
                                const std::string& url) {
  // Goes in as the buffer's capacity and comes back as the reply's length, so it is set afresh
  // each time; a leftover 20 would pass off 8192 bytes as 20.
  replyLength_ = static_cast<int>(reply_.size());
  const int result = (client_.client().*operation)(url, reply_.data(), replyLength_);
  // ReplyText then gives an empty text instead of a partial body.
  if (result != HttpOk) replyLength_ = 0;
  return Keep(result);
}

}  // namespace tarvex
