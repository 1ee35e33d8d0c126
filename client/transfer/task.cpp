/*
 * Forwards one transfer record to the engine and remembers whether it is started or stopped. One
 * mutex covers the record, the state and the engine calls, so two threads cannot both start the
 * same task.
 */
#include "client/transfer/task.h"

namespace qel {

task::task(const ITS::VekTask& record, int state, ITS::IInternetTransformSystem* engine)
    : state_(state), record_(record), engine_(engine) {}

void task::add(int kind) {
  std::lock_guard<std::mutex> hold(lock_);
  // A kind other than download or upload adds nothing.
  if (kind == ITS::TaskDownload) {
    engine_->AddDownloadTask(record_);
  } else if (kind == ITS::TaskUpload) {
    engine_->AddUploadTask(record_);
  }
}

bool task::start() {
  std::lock_guard<std::mutex> hold(lock_);
  // A repeated start returns false without reaching the engine.
  if (state_ == started) return false;
  engine_->StartTask(record_);
  state_ = started;
  return true;
}

bool task::stop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (state_ == stopped) return false;
  engine_->StopTask(record_);
  // Changed after the engine call, so an exception from it leaves the old state.
  state_ = stopped;
  return true;
}

void task::remove() {
  std::lock_guard<std::mutex> hold(lock_);
  // Stops first, whatever the state says, then deletes; state_ is left as it was.
  engine_->StopTask(record_);
  engine_->DeleteTask(record_);
}

std::wstring task::video_id() const {
  std::lock_guard<std::mutex> hold(lock_);
  return record_.VideoID;
}

int task::state() const {
  std::lock_guard<std::mutex> hold(lock_);
  return state_;
}

void task::set_state(int state) {
  std::lock_guard<std::mutex> hold(lock_);
  state_ = state;
}

ITS::VekTask task::record() const {
  std::lock_guard<std::mutex> hold(lock_);
  return record_;
}

}  // namespace qel
