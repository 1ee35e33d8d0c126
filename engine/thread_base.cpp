#include "engine/thread_base.h"

#include "platform/win32/critical_section.h"
#include "platform/win32/event.h"
#include "platform/win32/semaphore.h"
#include "platform/win32/thread.h"

#include <mutex>

namespace tarvex {

namespace {

// Serialises the self-deletion of detached threads. Never destroyed, so that a
// thread still ending while the process exits finds it.
std::mutex& DeletionLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace

struct wxThread::Shared {
  explicit Shared(bool isDetached) : detached(isDetached) {}

  const bool detached;
  platform::critical_section lock;
  int state = StateNew;
  bool cancelled = false;
  bool created = false;      // a system thread was made
  bool objectGone = false;   // the object was destroyed before its thread ran
  bool notJoined = true;
  int exitCode = 0;
  platform::event exitEvent{platform::event::auto_reset};
  platform::semaphore startGate{0, 1024};
};

using Guard = std::unique_lock<platform::critical_section>;

wxThread::wxThread(bool joinable) : shared_(std::make_shared<Shared>(!joinable)) {}

wxThread::~wxThread() {
  // A thread still waiting at the gate must end without touching the object.
  Guard guard(shared_->lock);
  shared_->objectGone = true;
  if (shared_->created && shared_->state == StateNew) shared_->startGate.release();
}

void wxThread::OnExit() {}

bool wxThread::TestDestroy() {
  Guard guard(shared_->lock);
  return shared_->cancelled;
}

bool wxThread::IsDetached() const { return shared_->detached; }

int wxThread::GetState() const {
  Guard guard(shared_->lock);
  return shared_->state;
}

int wxThread::Create() {
  Guard guard(shared_->lock);
  if (shared_->state != StateNew || shared_->created) return 2;
  wxThread* self = this;
  std::shared_ptr<Shared> shared = shared_;
  if (!platform::start_thread([self, shared] { StartRoutine(self, shared); })) {
    shared_->state = StateExited;
    return 1;
  }
  shared_->created = true;
  return 0;
}

int wxThread::Run() {
  Guard guard(shared_->lock);
  if (shared_->state != StateNew || !shared_->created || shared_->cancelled) return 1;
  shared_->state = StateRunning;
  shared_->startGate.release();
  return 0;
}

int wxThread::Delete() {
  Guard guard(shared_->lock);
  shared_->cancelled = true;
  if (!shared_->created) return 0;
  if (shared_->state == StateNew) shared_->startGate.release();
  if (shared_->detached) return 0;
  guard.unlock();
  Join();
  return 0;
}

int wxThread::Wait() {
  if (!shared_->detached) Join();
  Guard guard(shared_->lock);
  return shared_->exitCode;
}

void wxThread::Join() {
  Guard guard(shared_->lock);
  const bool mustWait = shared_->created && shared_->notJoined;
  shared_->notJoined = false;
  guard.unlock();
  if (mustWait) shared_->exitEvent.wait();
}

// The exit event is the last thing the thread touches of a joinable object's
// shared state; it never touches the object itself after Entry and OnExit.
void wxThread::StartRoutine(wxThread* self, std::shared_ptr<Shared> shared) {
  shared->startGate.wait();
  const bool detached = shared->detached;
  {
    Guard guard(shared->lock);
    if (shared->objectGone) return;
    if (shared->state == StateNew) {  // deleted before it ran
      shared->state = StateExited;
      shared->exitCode = -1;
      guard.unlock();
      if (detached) {
        std::lock_guard<std::mutex> deletion(DeletionLock());
        delete self;
      } else {
        shared->exitEvent.set();
      }
      return;
    }
  }

  const int code = self->Entry();
  {
    Guard guard(shared->lock);
    shared->exitCode = code;
    shared->state = StateExited;
  }
  self->OnExit();
  if (detached) {
    std::lock_guard<std::mutex> deletion(DeletionLock());
    delete self;
  } else {
    shared->exitEvent.set();
  }
}

}  // namespace tarvex
