// The shutdown countdown on a fake timer, for the settings dialogs' tests:
// attached to the settings, it records the delay of every countdown a save
// arms, and nothing ever fires.
//
// Thread safety: the test's thread (the UI thread).
#pragma once

#include "client/controllers/shutdown_controler.h"

#include <cstdint>
#include <vector>

namespace qel_test {

struct fake_countdown {
  std::vector<std::uint64_t> armed;  // delays in milliseconds
  qel::shutdown_controler controler{
      {[this](std::uint64_t delay, unsigned, platform::mmtimer::callback, std::uintptr_t) {
         armed.push_back(delay);
         return static_cast<platform::mmtimer::timer_id>(armed.size());
       },
       [](platform::mmtimer::timer_id) { return true; }}};
};

}  // namespace qel_test
