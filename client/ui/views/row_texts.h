// The texts of a transfer row: size, speed, remaining time and quality.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// The size in MiB with two decimals, as "%.2fM" ("1.81M" for 1,900,000
// bytes) with a dot whatever the locale; a negative count (size not known)
// as "0.00M".
std::wstring row_size_text(std::int64_t bytes);
// The same of a size given in MiB.
std::wstring row_mib_text(double mib);
// |speed| as "<n>kb/s".
std::wstring row_speed_text(std::int64_t kib_per_second);
// The remaining time of a transfer that does not move: none can be told. A
// text, not an empty one, so that a row that showed a time shows none now.
extern const wchar_t row_no_time_left[];
// "hh:mm:ss" of what is left of total_bytes at percent (whole percent,
// 0 to 100) and the speed; row_no_time_left when the speed is 0. Capped at
// 99:59:59.
std::wstring row_remaining_text(std::int64_t total_bytes, int percent, std::int64_t kib_per_second);
// The quality as the window shows it: the stored labels "标清", "高清",
// "超清" and "未知" (download.xml keeps them so) become the UI texts 56 to 58
// and 49 in the window's language; any other label is shown as it is.
std::wstring row_quality_text(const std::wstring& label);

}  // namespace qel
