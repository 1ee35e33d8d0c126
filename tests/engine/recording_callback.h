// RecordingCallBack: the client's callback as tests implement it. It records
// every call with a copy of its record, the calling thread and the time, lets
// the test wait for calls, can hold the first call until released, and can
// run a hook inside the end handler (as a client that starts its next task
// there would).
//
//   RecordingCallBack callback;
//   engine->SetCallBack(&callback);
//   ... StartTask ...
//   ASSERT_TRUE(callback.WaitForEnds(1));
//   EXPECT_EQ(0, callback.Ends()[0].Result);
//
// Thread safety: the handlers may be called from any thread; every query from
// any thread. The end hook runs on the caller of the end handler, without the
// recorder's lock.
#pragma once

#include "engine/include/its.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvex_test {

class RecordingCallBack : public ITS::IVekTaskCallBack {
 public:
  struct Call {
    char what = 0;  // 's' status, 'p' progress, 'e' end
    ITS::VekTaskStatus status;
    ITS::VekTaskProg progress;
    ITS::VekTaskResult result;
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
  };

  void VekTaskStatusHandler(const ITS::VekTaskStatus& status) override {
    Call call;
    call.what = 's';
    call.status = status;
    Add(call);
  }
  void VekTaskProgHandler(const ITS::VekTaskProg& progress) override {
    Call call;
    call.what = 'p';
    call.progress = progress;
    Add(call);
  }
  void VekTaskEndHandler(const ITS::VekTaskResult& result) override {
    Call call;
    call.what = 'e';
    call.result = result;
    Add(call);
    std::function<void(const ITS::VekTaskResult&)> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      hook = onEnd_;
    }
    if (hook) hook(result);
  }

  // Waits (at most timeout) until count calls, of one kind when what is given,
  // have arrived; returns every call so far.
  std::vector<Call> WaitFor(std::size_t count, char what = 0,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return CountLocked(what) >= count; });
    return calls_;
  }
  bool WaitForEnds(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    WaitFor(count, 'e', timeout);
    return Count('e') >= count;
  }

  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::size_t Count(char what = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(what);
  }
  std::vector<ITS::VekTaskResult> Ends() {
    std::vector<ITS::VekTaskResult> ends;
    for (const Call& call : Calls())
      if (call.what == 'e') ends.push_back(call.result);
    return ends;
  }
  std::vector<Call> Of(char what) {
    std::vector<Call> found;
    for (const Call& call : Calls())
      if (call.what == what) found.push_back(call);
    return found;
  }

  // The next call blocks until Release; WaitUntilHeld returns once it blocks.
  void HoldNextCall() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = true;
    held_ = false;
  }
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return held_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }

  void OnEnd(std::function<void(const ITS::VekTaskResult&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    onEnd_ = std::move(hook);
  }

 private:
  void Add(Call& call) {
    call.thread = std::this_thread::get_id();
    call.at = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    calls_.push_back(call);
    if (holding_) held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holding_; });
  }
  std::size_t CountLocked(char what) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) { return !what || call.what == what; }));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
  bool holding_ = false;
  bool held_ = false;
  std::function<void(const ITS::VekTaskResult&)> onEnd_;
};

}  // namespace tarvex_test
