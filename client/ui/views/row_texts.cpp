/*
 * Formats the raw numbers and stored labels of a transfer into the short texts its row shows.
 * Out-of-range numbers are clamped rather than rejected, and byte counts pass through the MiB
 * formatter, so both kinds of size read alike. Quality labels are looked up in the text table at
 * each call.
 */
#include "client/ui/views/row_texts.h"

#include "client/core/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <iomanip>
#include <locale>
#include <sstream>

namespace qel {

std::wstring row_size_text(std::int64_t bytes) {
  return row_mib_text(static_cast<double>(std::max<std::int64_t>(bytes, 0)) / 1048576.0);
}

std::wstring row_mib_text(double mib) {
  std::wostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(2) << (mib > 0 ? mib : 0.0) << L'M';
  return text.str();
}

std::wstring row_speed_text(std::int64_t kib_per_second) {
  // Negating after the cast to unsigned gives the magnitude even of the smallest 64-bit value,
  // whose signed negation would overflow.
  return std::to_wstring(kib_per_second < 0 ? -static_cast<std::uint64_t>(kib_per_second)
                                            : static_cast<std::uint64_t>(kib_per_second)) +
         L"kb/s";
}

const wchar_t row_no_time_left[] = L"--:--:--";

std::wstring row_remaining_text(std::int64_t total_bytes, int percent, std::int64_t kib_per_second) {
  if (kib_per_second == 0) return row_no_time_left;
  const double speed = std::fabs(static_cast<double>(kib_per_second));
  const double left = (100 - std::clamp(percent, 0, 100)) / 100.0;
  const float seconds = static_cast<float>(static_cast<double>(std::max<std::int64_t>(total_bytes, 0)) * left /
                                           speed / 1000.0);
  // Capping before the cast keeps a huge float from overflowing long. For 600,000,000 bytes at 25
  // percent and speed 100, 4500 seconds remain, giving 01:15:00.
  const long whole = seconds >= 359999.0f ? 359999L : static_cast<long>(seconds);
  const long h = whole / 3600;
  const long m = (whole - 3600 * h) / 60;
  const long s = whole - 3600 * h - 60 * m;
  wchar_t text[32];
  std::swprintf(text, 32, L"%.2ld:%.2ld:%.2ld", h, m, s);
  return text;
}

std::wstring row_quality_text(const std::wstring& label) {
  static const struct {
    const wchar_t* label;
    std::size_t text;
  } qualities[] = {{L"标清", 56}, {L"高清", 57}, {L"超清", 58}, {L"未知", 49}};
  for (const auto& q : qualities)
    if (label == q.label) return ui_text[q.text];
  return label;
}

}  // namespace qel
