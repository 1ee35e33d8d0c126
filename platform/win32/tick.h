// The millisecond tick: a 32-bit count of milliseconds of a monotonic clock.
//
// It wraps to 0 after 2^32 ms (about 49.7 days); an elapsed time is the
// difference of two ticks taken as unsigned 32-bit, which stays right across
// one wrap.
//
// Thread safety: any thread may call it.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t tick_count();

}  // namespace platform
