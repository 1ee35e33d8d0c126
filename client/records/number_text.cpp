/*
 * Reads a number in two steps: number_scanner rewrites the text's leading number from the locale's
 * spelling into plain ASCII, and std::from_chars parses that without consulting a locale. The
 * public readers assign their result only after the scan, the parse and the range check have
 * succeeded, so a failure leaves the caller's variable alone. The short forms pass in the cached
 * user locale.
 */
#include "client/records/number_text.h"

#include <charconv>
#include <climits>
#include <stdexcept>

namespace qel {

namespace {

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Copies the longest leading number of `text` into plain ASCII ("-1234",
// "12.5e-3"): white space skipped, grouping separators dropped, the locale's
// decimal point made ".". Returns "" when the text holds no number.
class number_scanner {
 public:
  // Keeps references to both arguments, so a scanner must not outlive them; the readers use it as
  // a temporary within one statement.
  number_scanner(const std::wstring& text, const std::locale& locale)
      : text_(text), locale_(locale) {
    const auto& punct = std::use_facet<std::numpunct<wchar_t>>(locale);
    const std::string grouping = punct.grouping();
    // An empty grouping, or a first group size that is not positive or is CHAR_MAX, means the
    // locale does not group digits. The separator then ends the number, and "1,234" reads as 1.
    groups_ = !grouping.empty() && grouping[0] > 0 && grouping[0] != CHAR_MAX;
    separator_ = punct.thousands_sep();
    point_ = punct.decimal_point();
  }

  std::string integer() {
    std::string out;
    if (!sign_and_digits(out, true)) return std::string();
    return out;
  }

  std::string fraction() {
    std::string out;
    const bool whole = sign_and_digits(out, true);
    bool part = false;
    // A point counts after digits or directly before one: "5." and ".5" are numbers, a lone "." is
    // not.
    if (at(point_) && (whole || is_digit(peek(1)))) {
      ++pos_;
      out += '.';
      part = digits(out, false);
    }
    if (!whole && !part) return std::string();
    exponent(out);
    return out;
  }

 private:
  wchar_t peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : L'\0';
  }
  bool at(wchar_t c) const { return pos_ < text_.size() && text_[pos_] == c; }

  // White space, an optional sign and digits; false when no digit follows.
  bool sign_and_digits(std::string& out, bool grouped) {
    while (pos_ < text_.size() && std::isspace(text_[pos_], locale_)) ++pos_;
    if (at(L'-') || at(L'+')) {
      if (at(L'-')) out += '-';
      ++pos_;
    }
    return digits(out, grouped);
  }

  // Appends the digits found at pos_ and tells whether there were any, measured from start so that
  // a sign or point already in out does not count. Group lengths are not checked: with "," as
  // separator "12,34" gives 1234, while "12,,34" stops at 12.
  bool digits(std::string& out, bool grouped) {
    const std::size_t start = out.size();
    while (pos_ < text_.size()) {
      const wchar_t c = text_[pos_];
      if (is_digit(c)) {
        out += static_cast<char>(c);
        ++pos_;
      } else if (grouped && groups_ && c == separator_ && out.size() > start && is_digit(peek(1))) {
        ++pos_;  // a grouping separator between digits
      } else {
        break;
      }
    }
    return out.size() > start;
  }

  // An exponent is taken only when it is complete ("e", a sign, digits).
  void exponent(std::string& out) {
    if (!at(L'e') && !at(L'E')) return;
    const std::size_t mark = pos_;
    std::string tail = "e";
    ++pos_;
    // The plus is kept here but dropped before the number, because from_chars accepts it only in
    // an exponent.
    if (at(L'-') || at(L'+')) tail += static_cast<char>(text_[pos_++]);
    if (digits(tail, false)) {
      out += tail;
    } else {
      // Gives the "e" back when no digits follow, so "2em" still reads as 2.
      pos_ = mark;
    }
  }

  const std::wstring& text_;
  const std::locale& locale_;
  std::size_t pos_ = 0;
  bool groups_ = false;
  wchar_t separator_ = L',';
  wchar_t point_ = L'.';
};

// Reads a whole number within [low, high]; false leaves `value` untouched.
bool read_integer(const std::wstring& text, const std::locale& locale, long long low,
                  long long high, long long& value) {
  const std::string number = number_scanner(text, locale).integer();
  if (number.empty()) return false;
  long long parsed = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // More digits than a long long can hold make from_chars report an error, so that case is
  // rejected before the bounds matter.
  if (result.ec != std::errc() || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// A long long holds the full 32-bit unsigned range and negatives as well, so "-1" fails the lower
// bound instead of wrapping to a large count.
void read_unsigned(const std::wstring& text, std::uint32_t& out, const std::locale& locale) {
  long long value = 0;
  if (read_integer(text, locale, 0, UINT32_MAX, value)) out = static_cast<std::uint32_t>(value);
}

}  // namespace

const std::locale& user_locale() {
  // Built once, on the first call; C++ makes that initialisation thread-safe. Later changes to the
  // environment have no effect.
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (const std::runtime_error&) {
      return std::locale::classic();  // the environment names a locale that is not installed
    }
  }();
  return locale;
}

void wstring_to_int(const std::wstring& text, int& out, const std::locale& locale) {
  long long value = 0;
  if (read_integer(text, locale, INT_MIN, INT_MAX, value)) out = static_cast<int>(value);
}

void wstring_to_ulong(const std::wstring& text, std::uint32_t& out, const std::locale& locale) {
  read_unsigned(text, out, locale);
}

void wstring_to_uint(const std::wstring& text, std::uint32_t& out, const std::locale& locale) {
  read_unsigned(text, out, locale);
}

void wstring_to_float(const std::wstring& text, float& out, const std::locale& locale) {
  const std::string number = number_scanner(text, locale).fraction();
  if (number.empty()) return;
  float parsed = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (result.ec == std::errc()) out = parsed;
}

void wstring_to_int(const std::wstring& text, int& out) { wstring_to_int(text, out, user_locale()); }

void wstring_to_ulong(const std::wstring& text, std::uint32_t& out) {
  wstring_to_ulong(text, out, user_locale());
}

void wstring_to_uint(const std::wstring& text, std::uint32_t& out) {
  wstring_to_uint(text, out, user_locale());
}

void wstring_to_float(const std::wstring& text, float& out) {
  wstring_to_float(text, out, user_locale());
}

}  // namespace qel
