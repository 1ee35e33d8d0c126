// Log: the engine's own plain-text log, one per process, shared by every engine.
//
// Each line reads: local time stamp "YYYY-MM-DD hh:mm:ss", a tab, "[INFO]",
// "[WARN]" or "[ERRO]", a tab, the message, CR LF. A line holds at most 1023
// bytes; a longer message is cut (never inside a UTF-8 character). Nothing is
// written until a log file is open.
//
// Every engine object holds a reference from its creation (Acquire) to its
// destruction (Release); the last release closes the file, so that a later
// engine can open one again. The first OpenInFolder of the process picks the
// file: "<folder>/<library file name>_YYYY_MM_DD.log", appended to; no new file
// starts when the date changes.
//
// Thread safety: every operation may be called from any thread. Each line is
// formatted in the caller's own buffer and written whole under the log's mutex,
// which also serialises writing against opening and closing. The object is
// never destroyed, so a thread still writing while the process ends finds it.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace tarvex {

class Log {
 public:
  enum Level { Info = 0, Warn = 1, Error = 2 };

  static Log& Instance();

  // Formats and writes one line; returns the bytes written (0 when no file is
  // open or the log is disabled). The message text is written as given.
  int Print(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  void Acquire();
  void Release();

  // Opens the process's log file in folder. 1 when this call opened it; 0 when a
  // file was already open, the library's own file is unknown or the file could
  // not be opened (the last error tells why; a later call tries again).
  int OpenInFolder(const std::string& folder);

  bool IsOpen();

  virtual ~Log();

 private:
  Log();

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool enabled_ = true;
  int users_ = 0;
};

}  // namespace tarvex
