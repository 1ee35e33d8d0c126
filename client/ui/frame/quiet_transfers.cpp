/*
 * Maps each transfer id to its last report time and a told flag, which a scan compares with the
 * caller's clock.
 */
#include "client/ui/frame/quiet_transfers.h"

namespace qel {

// Replacing the whole entry also clears told, so a later silence is named again.
void quiet_transfers::reported(const std::wstring& id, clock::time_point now) { transfers_[id] = {now, false}; }

void quiet_transfers::forget(const std::wstring& id) { transfers_.erase(id); }

std::vector<std::wstring> quiet_transfers::quiet(clock::time_point now) {
  std::vector<std::wstring> ids;
  for (auto& [id, t] : transfers_) {
    // A gap of exactly 5000 ms already counts as quiet.
    if (t.told || now - t.last_report < quiet_period) continue;
    t.told = true;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace qel
