// The texts of a transfer row: size, speed and remaining time.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// bytes / 1024000 in whole units, as "%.2fM" (so always ".00").
std::wstring row_size_text(std::int64_t bytes);
// |speed| as "<n>kb/s".
std::wstring row_speed_text(std::int64_t kib_per_second);
// "hh:mm:ss" of what is left of total_bytes at percent (whole percent,
// 0 to 100) and the speed; empty when the speed is 0 (nothing can be told).
// Capped at 99:59:59.
std::wstring row_remaining_text(std::int64_t total_bytes, int percent, std::int64_t kib_per_second);

}  // namespace qel
