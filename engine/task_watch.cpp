/*
 * Turns an event number into a call of the receiver's own handler, through a table of member
 * pointers and virtual dispatch.
 */
#include "engine/task_watch.h"

namespace tarvex {

ITaskWatch::~ITaskWatch() = default;

void ITaskWatch::Notify(int event, const char* id, void* payload) {
  using Handler = void (ITaskWatch::*)(const char*, void*);
  // Entries must stay in TaskEvent order, not the class's declaration order: 10 is OnPartEnd, 11
  // OnPartProg.
  static const Handler kHandlers[EventCount] = {
      &ITaskWatch::OnTaskStart,    &ITaskWatch::OnTaskEnd,  &ITaskWatch::OnFileSize,
      &ITaskWatch::OnMd5Start,     &ITaskWatch::OnMd5End,   &ITaskWatch::OnMd5Prog,
      &ITaskWatch::OnRequestStart, &ITaskWatch::OnRequestEnd, &ITaskWatch::OnTransProg,
      &ITaskWatch::OnPartStart,    &ITaskWatch::OnPartEnd,  &ITaskWatch::OnPartProg,
  };
  if (event < 0 || event >= EventCount) return;
  (this->*kHandlers[event])(id, payload);
}

}  // namespace tarvex
