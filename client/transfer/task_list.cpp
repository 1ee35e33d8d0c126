/*
 * Starting a task raises running_, and stopping or ending a started one lowers it; a freed slot
 * stays empty until the caller runs schedule() or start(). The private helpers find() and
 * slot_free() take no lock, so the public methods lock before they call them.
 */
#include "client/transfer/task_list.h"

#include <algorithm>

namespace qel {

bool task_list::add(const boost::shared_ptr<task>& item) {
  std::lock_guard<std::mutex> hold(lock_);
  if (find(item->video_id()) != tasks_.end()) return false;
  tasks_.push_back(item);
  return true;
}

int task_list::running_count() const {
  std::lock_guard<std::mutex> hold(lock_);
  return running_;
}

void task_list::set_max_running(int count) {
  std::lock_guard<std::mutex> hold(lock_);
  max_running_ = count;
}

bool task_list::start(const std::wstring& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = find(key);
  if (found == tasks_.end()) return false;
  task& item = **found;
  if (item.state() == task::started) return true;
  // The slot is tested first, so a full list does not call the engine: with 2 running of 2 the
  // task is only marked as queued.
  if (slot_free() && item.start()) {
    ++running_;
    return true;
  }
  item.set_state(task::queued);
  return false;
}

void task_list::stop(const std::wstring& key) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = find(key);
  if (found == tasks_.end()) return;
  // The state must be read before stop() sets it to -1; afterwards a started task looks like any
  // other and its slot would stay counted.
  if ((*found)->state() == task::started) --running_;
  (*found)->stop();
}

bool task_list::schedule() {
  std::lock_guard<std::mutex> hold(lock_);
  bool started_one = false;
  for (const task_ptr& item : tasks_) {
    if (!slot_free()) break;
    if (item->state() == task::queued && item->start()) {
      ++running_;
      started_one = true;
    }
  }
  return started_one;
}

void task_list::end(const std::wstring& key, bool delete_in_engine) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = find(key);
  if (found == tasks_.end()) return;
  if ((*found)->state() == task::started) --running_;
  if (delete_in_engine) (*found)->remove();
  tasks_.erase(found);
}

bool task_list::contains(const std::wstring& key) const {
  std::lock_guard<std::mutex> hold(lock_);
  return find(key) != tasks_.end();
}

std::list<task_list::task_ptr>::iterator task_list::find(const std::wstring& key) {
  return std::find_if(tasks_.begin(), tasks_.end(), [&](const task_ptr& item) { return item->video_id() == key; });
}

std::list<task_list::task_ptr>::const_iterator task_list::find(const std::wstring& key) const {
  return std::find_if(tasks_.begin(), tasks_.end(), [&](const task_ptr& item) { return item->video_id() == key; });
}

// The count and the maximum compare as unsigned numbers.
bool task_list::slot_free() const {
  // A negative maximum becomes a huge unsigned number (-1 gives 4294967295 with a 32-bit int), so
  // it works as no limit.
  return static_cast<unsigned>(running_) < static_cast<unsigned>(max_running_);
}

}  // namespace qel
