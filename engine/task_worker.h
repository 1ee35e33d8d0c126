// TaskWorker: the base of an executor's worker threads (whole-file MD5, task
// request, part transfers), and WorkerTally, with which the executor knows
// when none of them can call it any more.
//
// A worker is a detached wxThread: it reports to its executor through
// ITaskWatch::Notify and deletes itself when its Entry has returned. Before it
// is created, the executor hands it a ticket of its tally; the ticket is the
// last member the worker gives up when it is deleted, after Entry, so an
// executor that waits until no ticket is out (WorkerTally::WaitUntilNone) is
// never called by a worker again.
//
// Thread safety: a tally may be used from any thread; a ticket belongs to its
// worker. WaitUntilNone must not run on a worker thread of the same tally.
#pragma once

#include "engine/thread_base.h"

#include <condition_variable>
#include <mutex>

namespace tarvex {

class WorkerTally {
 public:
  // One worker's hold on the tally; released when destroyed.
  class Ticket {
   public:
    Ticket() = default;
    explicit Ticket(WorkerTally* tally) : tally_(tally) {}
    Ticket(Ticket&& other) noexcept : tally_(other.tally_) { other.tally_ = nullptr; }
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { Release(); }

   private:
    void Release();
    WorkerTally* tally_ = nullptr;
  };

  Ticket Issue();
  // Returns once every ticket issued has been released.
  void WaitUntilNone();

 private:
  std::mutex mutex_;
  std::condition_variable none_;
  int out_ = 0;
};

class TaskWorker : public wxThread {
 public:
  TaskWorker() : wxThread(false) {}
  void HoldTicket(WorkerTally::Ticket ticket) { ticket_ = std::move(ticket); }

 private:
  WorkerTally::Ticket ticket_;  // given up last, once the derived parts are gone
};

}  // namespace tarvex
