// qel::task_list: the tasks of one transfer controller, in the order they were
// added, of which at most max_running are started at a time. A new list allows
// 2 (the list knows no settings) until its controller passes the settings'
// count, which it does whenever the settings notify their observers. It counts the tasks it has started and not yet stopped or
// ended, and schedule() starts queued tasks front to back while there is a free
// slot. A task the user stopped (-1) is started again only by start(key).
//
// Keys are unique: adding a task whose key is already listed changes nothing
// (the engine's stored list is read again after each sign-in), and start(key)
// leaves a started task alone, so the count never drifts.
//
// Thread safety: every operation holds the list's lock for its whole run; the
// engine calls it makes (start, stop, delete) run under it, so the engine must
// only queue its events for its callback thread meanwhile. Lock order: list,
// then task.
#pragma once

#include "client/transfer/task.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <mutex>
#include <string>

namespace qel {

class task_list {
 public:
  task_list() = default;
  task_list(const task_list&) = delete;
  task_list& operator=(const task_list&) = delete;

  // Appends the task; false (nothing changed) when its key is listed already.
  bool add(const boost::shared_ptr<task>& item);
  int running_count() const;
  // Starts and stops nothing by itself.
  void set_max_running(int count);
  // Started already: true, nothing else. Otherwise a free slot starts it
  // (true); without one it is queued (false). Unknown key: false.
  bool start(const std::wstring& key);
  // Stops a started or queued task; it stays listed.
  void stop(const std::wstring& key);
  // Starts queued tasks in order while slots are free; true when it started one.
  bool schedule();
  // Takes the task out of the list, after the engine has stopped and deleted
  // it when delete_in_engine is set. Unknown key: nothing.
  void end(const std::wstring& key, bool delete_in_engine);
  bool contains(const std::wstring& key) const;

 private:
  using task_ptr = boost::shared_ptr<task>;
  std::list<task_ptr>::iterator find(const std::wstring& key);
  std::list<task_ptr>::const_iterator find(const std::wstring& key) const;
  bool slot_free() const;

  mutable std::mutex lock_;
  std::list<task_ptr> tasks_;
  int max_running_ = 2;
  int running_ = 0;
};

}  // namespace qel
