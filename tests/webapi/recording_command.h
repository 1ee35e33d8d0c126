// A command for tests: records every call the server makes on it, in order,
// and can be told to throw from execute.
//
// Thread safety: the server calls it on its request thread while the test
// reads it; every member takes the command's lock.
#pragma once

#include "client/core/errors.h"
#include "client/core/text.h"
#include "client/webapi/controler.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qel_test {

class recording_command : public qel::controler::command {
 public:
  // Called by execute after it recorded the reply; may throw.
  void on_execute(std::function<void()> action) {
    std::lock_guard<std::mutex> hold(lock_);
    action_ = std::move(action);
  }

  void on_downloaded(const std::wstring& local_path) override { record("downloaded " + qel::wide_to_utf8(local_path)); }

  void execute(const std::string& reply) override {
    record("reply " + reply);
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> hold(lock_);
      action = action_;
    }
    if (action) action();
  }

  void on_data_error(const qel::data_error& e) override { record("data_error " + describe(e)); }
  void on_io_error(const qel::io_error& e) override { record("io_error " + describe(e)); }

  // Waits until `count` calls were recorded; false on time-out.
  bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, timeout, [&] { return events_.size() >= count; });
  }

  std::vector<std::string> events() {
    std::lock_guard<std::mutex> hold(lock_);
    return events_;
  }

 private:
  static std::string describe(const qel::exception_base& e) {
    const qel::exception_param* p = qel::error_param(e);
    return p ? std::to_string(p->code) + " " + p->message : "without a record";
  }

  void record(const std::string& event) {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(event);
    changed_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::function<void()> action_;
};

}  // namespace qel_test
