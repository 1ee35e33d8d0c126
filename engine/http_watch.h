// IHttpWatch: how an HttpClient reports a transfer to the object that owns it.
//
// OnLength tells the length the server announced for a file download (-1 when
// the reply gave none) once its head has arrived; OnProgress tells the file
// bytes moved so far in the running file transfer, every 2000 ms while it runs.
// The first argument is always 0.
//
// Thread safety: OnLength runs on the client's thread, OnProgress on the
// channel's monitor thread (or the client's thread for a download of unknown
// length); an owner guards what both touch.
#pragma once

#include <cstdint>

namespace tarvex {

class IHttpWatch {
 public:
  virtual ~IHttpWatch() = default;
  virtual void OnProgress(int reserved, const std::int64_t* bytes) = 0;
  virtual void OnLength(int reserved, const std::int64_t* length) = 0;
};

}  // namespace tarvex
