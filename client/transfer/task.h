// qel::task: one engine task as a transfer controller holds it: the engine's
// record (copied in), the controller's engine (not owned) and the client-side
// state: -1 stopped (also a task rebuilt from the engine's stored list),
// 0 queued (new, or waiting for a free slot), 1 started.
//
// Its key is the record's VideoID (a download's video id, an upload's record
// id). Engine results are not looked at: the engine reports what happens
// through its callback.
//
// Thread safety: every operation takes the task's own lock; the task list
// calls them under its lock (list first, then task).
#pragma once

#include "engine/include/its.h"

#include <mutex>
#include <string>

namespace qel {

class task {
 public:
  enum state_code { stopped = -1, queued = 0, started = 1 };

  task(const ITS::VekTask& record, int state, ITS::IInternetTransformSystem* engine);
  task(const task&) = delete;
  task& operator=(const task&) = delete;

  // Hands the record to the engine: kind 1 as a download, 0 as an upload;
  // any other kind does nothing. The state stays.
  void add(int kind);
  // Stopped or queued: the engine starts the task, state 1, true.
  // Started already: false, nothing called.
  bool start();
  // Started or queued: the engine stops the task, state -1, true.
  // Stopped already: false, nothing called.
  bool stop();
  // The engine stops and deletes the task (a download's part files with it).
  // The state stays.
  void remove();

  std::wstring video_id() const;
  int state() const;
  void set_state(int state);
  ITS::VekTask record() const;

 private:
  mutable std::mutex lock_;
  int state_;
  ITS::VekTask record_;
  ITS::IInternetTransformSystem* engine_;
};

}  // namespace qel
