// qel::quiet_transfers: which running transfers have gone quiet. The engine
// reports a transfer's progress only while bytes move, and its controllers
// drop reports of speed 0, so a transfer whose server stopped answering
// keeps its last speed on screen. The frame tells this class every progress
// row it shows (reported) and every row that leaves the running state
// (forget); quiet(now) names the transfers without a report for
// quiet_period, each once until its next report, for the frame to show them
// at 0kb/s.
//
// Thread safety: none; the frame calls it under the lock of its list.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace qel {

class quiet_transfers {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds quiet_period{5000};

  void reported(const std::wstring& id, clock::time_point now);
  void forget(const std::wstring& id);
  // The transfers quiet since quiet_period or longer not named before.
  std::vector<std::wstring> quiet(clock::time_point now);

 private:
  struct transfer {
    clock::time_point last_report;
    bool told = false;
  };
  std::map<std::wstring, transfer> transfers_;
};

}  // namespace qel
