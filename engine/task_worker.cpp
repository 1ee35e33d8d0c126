#include "engine/task_worker.h"

namespace tarvex {

WorkerTally::Ticket& WorkerTally::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    Release();
    tally_ = other.tally_;
    other.tally_ = nullptr;
  }
  return *this;
}

void WorkerTally::Ticket::Release() {
  if (!tally_) return;
  // Notified under the lock: the waiter can only go on (and destroy the tally)
  // once this thread has let the lock go and touches the tally no more.
  std::lock_guard<std::mutex> guard(tally_->mutex_);
  if (--tally_->out_ == 0) tally_->none_.notify_all();
  tally_ = nullptr;
}

WorkerTally::Ticket WorkerTally::Issue() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++out_;
  return Ticket(this);
}

void WorkerTally::WaitUntilNone() {
  std::unique_lock<std::mutex> guard(mutex_);
  none_.wait(guard, [this] { return out_ == 0; });
}

}  // namespace tarvex
