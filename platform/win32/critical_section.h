// A recursive lock: the thread that holds it may take it again, and must
// release it as often as it took it.
//
// Use it with std::lock_guard or std::unique_lock.
//
// Thread safety: any thread may take and release it.
#pragma once

#include <mutex>

namespace platform {

using critical_section = std::recursive_mutex;

}  // namespace platform
