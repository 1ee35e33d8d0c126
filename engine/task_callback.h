// TaskCallback: the event relay, the engine's only road to the client's
// ITS::IVekTaskCallBack.
//
// Executors report their tasks' events through Notify on their own threads; the
// relay takes what each event reports into a queue and returns at once, never
// calling the client there. Its own thread drains the queue in arrival order and
// turns the events into the client's three calls: a status call with a Chinese
// text for events 0, 2, 3, 4, 6, 7, 9 and 10; a progress call for event 8,
// throttled to one evaluation per task per 500 ms and made only when the whole
// percent rose or the speed changed; and an end call for event 1 (none when the
// store no longer holds the task: the client deleted it).
//
// Each run of a task (event 0 to event 1) has a record of its own, and every
// queued event carries the values it reports, taken when it was accepted. So a
// task stopped and at once started again gets the reports of both runs, each
// with its own values, even while the old run's reports are still queued.
// Events of a task that has no run (nothing since its end) are dropped.
//
// Thread safety: Notify may be called from any thread, at any time between
// construction and Stop. The client is called only on the relay's thread, one
// call at a time, with no lock held: a handler may call the engine back, but
// must not destroy the engine. Start and Stop belong to the owner: Stop ends the
// thread (events still queued are dropped) and returns once it has ended, after
// the client's call in progress, if any, has returned.
#pragma once

#include "engine/include/its.h"
#include "engine/task_history.h"
#include "engine/task_info.h"
#include "engine/task_watch.h"
#include "engine/thread_base.h"
#include "platform/win32/critical_section.h"
#include "platform/win32/event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tarvex {

class TaskCallback : public ITaskWatch, public wxThread {
 public:
  using Clock = std::function<std::uint32_t()>;

  // Progress of a task is evaluated at most this often.
  static constexpr std::uint32_t kProgressInterval = 500;  // ms
  // Longest status text, in wide characters; longer ones are cut.
  static constexpr std::size_t kStatusTextLimit = 1023;

  // client is not owned and must outlive the relay's thread; store (may be
  // null) tells whether an ended task is still stored, and must outlive the
  // thread too. clock gives the millisecond tick (the system's by default).
  TaskCallback(ITS::IVekTaskCallBack* client, TaskHistory* store, Clock clock = Clock());
  ~TaskCallback() override;

  // Makes and starts the relay's thread; false when it could not be made.
  bool Start();
  // Ends the thread and waits for it (see above). Safe to call more than once.
  void Stop();

  // Accepts one event; never waits for the client.
  void Notify(int event, const char* id, void* payload) override;

 private:
  struct TaskRun;
  struct Queued;

  int Entry() override;
  void Drain();

  // Handlers of the relay's thread; payload is the queued event.
  void OnTaskStart(const char* id, void* payload) override;
  void OnTaskEnd(const char* id, void* payload) override;
  void OnFileSize(const char* id, void* payload) override;
  void OnMd5Start(const char* id, void* payload) override;
  void OnMd5End(const char* id, void* payload) override;
  void OnMd5Prog(const char*, void*) override {}
  void OnRequestStart(const char* id, void* payload) override;
  void OnRequestEnd(const char* id, void* payload) override;
  void OnTransProg(const char* id, void* payload) override;
  void OnPartStart(const char* id, void* payload) override;
  void OnPartProg(const char*, void*) override {}
  void OnPartEnd(const char* id, void* payload) override;

  // Sends the status call of kind with text (cut to the limit).
  void SendStatus(const char* id, int kind, std::wstring text);

  ITS::IVekTaskCallBack* const client_;
  TaskHistory* const store_;
  const Clock clock_;

  platform::critical_section lock_;  // guards runs_ and queue_
  std::map<std::string, std::shared_ptr<TaskRun>> runs_;  // the current run of each task ID
  std::deque<Queued> queue_;
  platform::event queued_{platform::event::auto_reset};
  platform::event quit_{platform::event::auto_reset};
  bool started_ = false;

  // The relay thread's own records, reused for every call.
  ITS::VekTaskStatus status_;
  ITS::VekTaskProg progress_;
  ITS::VekTaskResult result_;
};

}  // namespace tarvex
