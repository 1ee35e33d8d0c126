// Setting: the engine's tunable numbers and its four URL templates, one record
// per process shared by every engine, and the builder of the four kinds of URL.
//
// The engine object's SetConfig writes it before tasks run; task execution, the
// protocols and the channels read it. Strings are narrow (UTF-8, the system's
// narrow encoding).
//
// Thread safety: Instance() may be called from any thread; the first call
// creates the record. The record has no lock: it is written before tasks run
// and only read while they run.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// Kinds of URL that Setting::GetUrl builds.
enum UrlKind {
  UrlUploadRequest = 0,  // ServerUrl, its scheme, host and port replaced by the argument
  UrlPartUpload = 1,     // the argument (an upload server's address) + UploadPath
  UrlVideoAddress = 2,   // VideoAddressUrl, its first "#" replaced by the video id
  UrlCheckMd5 = 3,       // CheckMd5Url, its first "#" replaced by the file's MD5
};

class Setting {
 public:
  static Setting& Instance();

  int Timeout = 60000;          // ms, for every HTTP client
  int SocketBuffer = 0x80000;   // bytes, socket send and receive buffers
  int Retries = 3;              // retry budget of a task for failed parts
  int RetryPause = 50;          // ms, an HTTP client's pause after a network failure,
  int RetryPauseMax = 1000;     // doubling with each further one up to this
  int ParallelParts = 2;        // part transfers of one task at a time
  int PartLimit = 50;           // most parts a file is split into
  std::int64_t PartSize = 20000000;
  std::string ServerUrl;
  std::string UploadPath;
  std::string VideoAddressUrl;
  std::string CheckMd5Url;

  // The URL of the kind (UrlKind) for arg (may be null); empty for any other kind.
  std::string GetUrl(int kind, const char* arg) const;
};

}  // namespace tarvex
