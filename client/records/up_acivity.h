// qel::up_acivity: one upload activity the user may attach an upload to, as the
// activity list reply names it ("name", "event_id", "appkey").
//
// Thread safety: a plain value; used by one thread at a time.
#pragma once

#include <string>

namespace qel {

class up_acivity {
 public:
  up_acivity() = default;
  up_acivity(const up_acivity&) = default;
  up_acivity& operator=(const up_acivity&) = default;
  virtual ~up_acivity() = default;

  std::wstring name;      // the activity's display name
  std::wstring event_id;  // posted as "eid"
  std::wstring app_key;   // the application key that identifies it, posted as "pid"
};

}  // namespace qel
