// wxThread: the base of every thread of the engine.
//
// A thread object is built first, then Create() makes its system thread, which
// waits at a start gate until Run() releases it; in between the owner may finish
// setting the object up. The body (Entry) polls TestDestroy() at points of its
// own choosing; Delete() asks it to stop.
//
// Ownership:
// - A detached object (the default) belongs to its thread once Run() was called:
//   the thread deletes it when Entry returns. Nobody may touch it after the
//   thread may have ended. Delete() of a detached object returns at once.
// - A joinable object belongs to its owner, who joins it (Wait() or Delete())
//   and then deletes it. Delete() of a running joinable thread returns when its
//   Entry has returned. A joinable object must not be deleted while it runs.
// - When Create() fails (result 1) the object is the creator's: it deletes it
//   and does not run it.
// - An object deleted before Run() (by Delete() for a detached one, by its
//   owner otherwise) never runs Entry; its waiting thread ends quietly.
//
// Thread safety: Create, Run, Delete, Wait and TestDestroy may be called from
// any thread (within the ownership rules above). Deletions of detached objects
// by their threads are serialised by one process-wide mutex.
#pragma once

#include <memory>

namespace tarvex {

class wxThread {
 public:
  enum State { StateNew = 0, StateRunning = 1, StateExited = 3 };

  explicit wxThread(bool joinable = false);
  wxThread(const wxThread&) = delete;
  wxThread& operator=(const wxThread&) = delete;

  // Called on the thread just before it ends.
  virtual void OnExit();
  // True once a stop was requested (Delete).
  virtual bool TestDestroy();
  virtual ~wxThread();

  // Makes the system thread, waiting at the start gate. 0 done; 2 when the
  // object already has (or had) a thread; 1 when none could be created (the
  // state becomes exited).
  int Create();
  // Releases the start gate. 0 done; 1 when there is no created, new thread to
  // release (never created, already run, or deleted).
  int Run();
  // Requests a stop; see the ownership rules above. Returns 0.
  int Delete();
  // Joins a joinable thread after Run: waits until its Entry returned (once; a
  // second call does not wait) and returns its exit code (-1 when it never ran).
  int Wait();

  int GetState() const;
  bool IsDetached() const;

 protected:
  // The thread body; its result is the exit code.
  virtual int Entry() = 0;

 private:
  struct Shared;
  static void StartRoutine(wxThread* self, std::shared_ptr<Shared> shared);
  void Join();

  // Shared with the running thread, which may outlive this object.
  std::shared_ptr<Shared> shared_;
};

}  // namespace tarvex
