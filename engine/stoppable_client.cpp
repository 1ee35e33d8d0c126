/*
 * Copies the engine's settings into a client's options, and makes a stop outlast the operation it
 * interrupts.
 */
#include "engine/stoppable_client.h"

#include "engine/setting.h"

namespace tarvex {

ClientOptions ClientOptions::FromSettings(int timeoutDivisor) {
  const Setting& setting = Setting::Instance();
  ClientOptions options;
  options.socketBuffer = setting.SocketBuffer;
  options.timeout = setting.Timeout / timeoutDivisor;
  options.retries = setting.Retries;
  options.retryPause = setting.RetryPause;
  options.retryPauseMax = setting.RetryPauseMax;
  return options;
}

StoppableClient::StoppableClient(IHttpWatch* owner, const ClientOptions& options)
    : client_(owner, options.socketBuffer, options.timeout, options.retries, options.reserved) {
  client_.SetRetryPause(options.retryPause, options.retryPauseMax);
}

void StoppableClient::Stop() {
  // Set before the client is stopped, so an operation that returns because of that stop already
  // comes out of Outcome() as HttpStopped.
  stopped_ = true;
  client_.Stop();
}

}  // namespace tarvex
