// RecordingWatch: a task watcher for tests that records every event it gets,
// with a copy of its payload, and lets the test wait for a task's end.
//
//   RecordingWatch watch;
//   exec.AddWatcher(&watch);
//   exec.Start();
//   ASSERT_TRUE(watch.WaitForEnd());
//   EXPECT_EQ(watch.Numbers(), (std::vector<int>{0, 2, 3, 4, 6, 7, 9, 10, 1}));
//
// An optional hook runs on the sender's thread after an event was recorded
// (inside the executor's handler, so it may call the executor's Stop).
//
// Thread safety: events may come from any thread; the queries from any thread.
#pragma once

#include "engine/task_info.h"
#include "engine/task_watch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tarvex_test {

class RecordingWatch : public tarvex::ITaskWatch {
 public:
  struct Event {
    int number = -1;
    std::string id;
    tarvex::TaskInfo task;   // events 0, 1, 6, 7, 8 (a copy: without ErrorText)
    std::string error_text;  // the task's ErrorText
    tarvex::PartInfo part;   // events 9, 10, 11
    std::int64_t size = 0;   // event 2
    std::string text;        // event 4
    bool null_payload = false;
  };

  void Notify(int event, const char* id, void* payload) override {
    Event e;
    e.number = event;
    e.id = id ? id : "";
    e.null_payload = payload == nullptr;
    if (payload) {
      switch (event) {
        case tarvex::EventTaskStart:
        case tarvex::EventTaskEnd:
        case tarvex::EventRequestStart:
        case tarvex::EventRequestEnd:
        case tarvex::EventTransProg: {
          const auto& task = *static_cast<const tarvex::TaskInfo*>(payload);
          e.task = task;
          e.error_text = task.ErrorText;
          break;
        }
        case tarvex::EventFileSize: e.size = *static_cast<const std::int64_t*>(payload); break;
        case tarvex::EventMd5End: e.text = static_cast<const char*>(payload); break;
        case tarvex::EventPartStart:
        case tarvex::EventPartEnd:
        case tarvex::EventPartProg: e.part = *static_cast<const tarvex::PartInfo*>(payload); break;
        default: break;
      }
    }
    std::function<void(const Event&)> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(e);
      hook = hook_;
    }
    changed_.notify_all();
    if (hook) hook(e);
  }

  void SetHook(std::function<void(const Event&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
  }

  bool WaitFor(int event, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this, event] {
      return std::any_of(events_.begin(), events_.end(), [event](const Event& e) { return e.number == event; });
    });
  }
  bool WaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return WaitFor(tarvex::EventTaskEnd, timeout);
  }

  std::vector<Event> Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Every event of this number, in order.
  std::vector<Event> Of(int number) const {
    std::vector<Event> found;
    for (const Event& e : Events())
      if (e.number == number) found.push_back(e);
    return found;
  }
  // The event numbers in order, progress (8) left out.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const Event& e : Events())
      if (e.number != tarvex::EventTransProg) numbers.push_back(e.number);
    return numbers;
  }
  // The last end event (number -1 when none came).
  Event End() const {
    const std::vector<Event> ends = Of(tarvex::EventTaskEnd);
    return ends.empty() ? Event() : ends.back();
  }

  void OnTaskStart(const char*, void*) override {}
  void OnTaskEnd(const char*, void*) override {}
  void OnFileSize(const char*, void*) override {}
  void OnMd5Start(const char*, void*) override {}
  void OnMd5End(const char*, void*) override {}
  void OnMd5Prog(const char*, void*) override {}
  void OnRequestStart(const char*, void*) override {}
  void OnRequestEnd(const char*, void*) override {}
  void OnTransProg(const char*, void*) override {}
  void OnPartStart(const char*, void*) override {}
  void OnPartProg(const char*, void*) override {}
  void OnPartEnd(const char*, void*) override {}

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::function<void(const Event&)> hook_;
};

}  // namespace tarvex_test
