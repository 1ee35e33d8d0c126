/*
 * Keeps the record of engine calls under one mutex: note appends an entry, and take_calls swaps
 * the record out, so each entry is returned once.
 */
#include "tests/transfer/recording_engine.h"

namespace transfer_test {

std::vector<std::string> recording_engine::take_calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> calls;
  calls.swap(calls_);
  return calls;
}

int recording_engine::note(const std::string& operation, const ITS::VekTask& task) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(operation + ":" + std::string(task.VideoID.begin(), task.VideoID.end()));
  return 0;
}

}  // namespace transfer_test
