// StoppableClient: a worker's HttpClient together with the worker's stop
// request, so that a stop that comes between two operations, or while one
// ends, is not lost.
//
// HttpClient forgets a stop when its next operation begins; the worker asks
// Stopped() before each operation and passes each result through Outcome(),
// which gives HttpStopped once a stop was asked for.
//
// Thread safety: Stop and Stopped from any thread; the client itself belongs
// to the worker's thread.
#pragma once

#include "engine/http_client.h"

#include <atomic>

namespace tarvex {

class IHttpWatch;

// The options a worker's client is made with: socket buffer size, time-out in
// milliseconds, retry count, the unused fourth word, and the pauses between
// attempts after network failures.
struct ClientOptions {
  int socketBuffer = 0;
  int timeout = 0;
  int retries = 0;
  int reserved = 0;
  int retryPause = HttpClient::FirstRetryPauseMs;
  int retryPauseMax = HttpClient::MaxRetryPauseMs;

  // From the engine's settings, the time-out divided by timeoutDivisor.
  static ClientOptions FromSettings(int timeoutDivisor);
};

class StoppableClient {
 public:
  StoppableClient(IHttpWatch* owner, const ClientOptions& options);

  HttpClient& client() { return client_; }

  // Any thread: marks the worker stopped and ends the running operation.
  void Stop();
  bool Stopped() const { return stopped_; }
  // The result of an operation as the worker keeps it: HttpStopped after a stop.
  int Outcome(int result) const { return stopped_ ? static_cast<int>(HttpStopped) : result; }

 private:
  HttpClient client_;
  std::atomic<bool> stopped_{false};
};

}  // namespace tarvex
