/*
 * Writes time-stamped lines to one log file shared by the whole process. Print builds a line on
 * the caller's stack and takes the mutex only for the write, so a slow format does not hold up
 * other threads. Acquire and Release count the users, and the file closes when the count is zero
 * at a release; until OpenInFolder succeeds, Print drops its lines and returns 0.
 */
#include "engine/log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstring>
#include <ctime>

namespace tarvex {

namespace {

constexpr std::size_t kLineSize = 1024;
// 19 characters of time, a tab and a 7-byte prefix; each string in LevelPrefix must stay exactly 7
// bytes long.
constexpr std::size_t kHeadSize = 27;  // time stamp, tab, level prefix
// 1024 - 27 - 3 leaves 994 bytes of message.
constexpr std::size_t kMessageRoom = kLineSize - kHeadSize - 3;  // CR, LF, NUL behind

const char* LevelPrefix(int level) {
  switch (level) {
    case Log::Warn:
      return "[WARN]\t";
    case Log::Error:
      return "[ERRO]\t";
    default:
      return "[INFO]\t";
  }
}

// Shortens a UTF-8 text cut at length so that it does not end inside a character.
std::size_t WholeCharacters(const char* text, std::size_t length) {
  // Steps back over continuation bytes to the last lead byte. If the text ends in E2 82, the lead
  // needs 3 bytes but only 2 are there, so both are dropped.
  std::size_t end = length;
  while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
  if (end == 0) return length;  // not UTF-8 at all: keep the bytes
  const unsigned char lead = static_cast<unsigned char>(text[end - 1]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return length - (end - 1) >= need ? length : end - 1;
}

// The file name (without folder) of the library or program holding this code.
bool OwnModuleFileName(std::string& name) {
  Dl_info info;
  // Looks up the address of this very function, which gives the module it was linked into even
  // when that is a shared library.
  if (!dladdr(reinterpret_cast<void*>(&OwnModuleFileName), &info) || !info.dli_fname || !*info.dli_fname)
    return false;
  const std::string path = info.dli_fname;
  name = path.substr(path.find_last_of('/') + 1);
  return !name.empty();
}

}  // namespace

Log& Log::Instance() {
  static Log* log = new Log;  // never destroyed: worker threads may outlive every engine
  return *log;
}

Log::Log() = default;

Log::~Log() {
  if (file_) std::fclose(file_);
}

int Log::Print(int level, const char* format, ...) {
  if (!enabled_) return 0;

  char line[kLineSize];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(line, kHeadSize + 1, "%Y-%m-%d %H:%M:%S\t", &local);
  // Overwrites the NUL that strftime left at index 20; the message then starts at 27.
  std::memcpy(line + 20, LevelPrefix(level), 7);

  va_list args;
  va_start(args, format);
  const int formatted = std::vsnprintf(line + kHeadSize, kMessageRoom + 1, format, args);
  va_end(args);
  // vsnprintf returns the full untruncated length, so a larger value reveals a cut. A format
  // failure gives a line with an empty message.
  std::size_t length = formatted < 0 ? 0 : static_cast<std::size_t>(formatted);
  if (length > kMessageRoom) length = WholeCharacters(line + kHeadSize, kMessageRoom);

  std::size_t size = kHeadSize + length;
  line[size++] = '\r';
  line[size++] = '\n';

  std::lock_guard<std::mutex> guard(mutex_);
  if (!file_) return 0;
  const std::size_t written = std::fwrite(line, 1, size, file_);
  std::fflush(file_);
  return static_cast<int>(written);
}

void Log::Acquire() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++users_;
}

void Log::Release() {
  std::lock_guard<std::mutex> guard(mutex_);
  // An unmatched release leaves the count at zero instead of going negative.
  if (users_ > 0) --users_;
  if (users_ == 0 && file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

int Log::OpenInFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (file_) return 0;
  std::string module;
  if (!OwnModuleFileName(module)) return 0;

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 prints as 03.
  std::snprintf(name, sizeof name, "_%04d_%02d_%02d.log", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += module + name;

  file_ = std::fopen(path.c_str(), "ab+");
  return file_ ? 1 : 0;
}

bool Log::IsOpen() {
  std::lock_guard<std::mutex> guard(mutex_);
  return file_ != nullptr;
}

}  // namespace tarvex
