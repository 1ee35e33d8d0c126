// ITaskWatch: the numbered events of a task, between an executor, its workers
// and the watchers of the engine (task manager, task saver, event relay).
//
// An event is sent by calling Notify(event, task ID, payload) on the receiver;
// the base Notify calls the receiver's handler of that event through a fixed
// table. The payload is valid only during the call: a receiver copies what it
// keeps. Payloads by event: 0, 1, 6, 7, 8 a TaskInfo; 2 a 64-bit size;
// 3 and 5 none; 4 the MD5 text (char*, null when the file could not be read);
// 9, 10, 11 a PartInfo.
//
// Thread safety: events are sent on the sender's thread; each receiver guards
// its own state.
#pragma once

namespace tarvex {

enum TaskEvent {
  EventTaskStart = 0,
  EventTaskEnd = 1,
  EventFileSize = 2,
  EventMd5Start = 3,
  EventMd5End = 4,
  EventMd5Prog = 5,
  EventRequestStart = 6,
  EventRequestEnd = 7,
  EventTransProg = 8,
  EventPartStart = 9,
  EventPartEnd = 10,
  EventPartProg = 11,
  EventCount = 12,
};

class ITaskWatch {
 public:
  virtual ~ITaskWatch();

  // Calls the handler of the event; an event outside 0-11 is ignored.
  virtual void Notify(int event, const char* id, void* payload);

  virtual void OnTaskStart(const char* id, void* payload) = 0;
  virtual void OnTaskEnd(const char* id, void* payload) = 0;
  virtual void OnFileSize(const char* id, void* payload) = 0;
  virtual void OnMd5Start(const char* id, void* payload) = 0;
  virtual void OnMd5End(const char* id, void* payload) = 0;
  virtual void OnMd5Prog(const char* id, void* payload) = 0;
  virtual void OnRequestStart(const char* id, void* payload) = 0;
  virtual void OnRequestEnd(const char* id, void* payload) = 0;
  virtual void OnTransProg(const char* id, void* payload) = 0;
  virtual void OnPartStart(const char* id, void* payload) = 0;
  // Event 11's handler is declared before event 10's.
  virtual void OnPartProg(const char* id, void* payload) = 0;
  virtual void OnPartEnd(const char* id, void* payload) = 0;
};

}  // namespace tarvex
