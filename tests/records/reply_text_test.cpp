/*
 * Checks how the texts of a reply become values: a status text becomes a bool, and number texts
 * become integers or floats under a given locale. The number readers take the longest number at
 * the start of the text and leave the caller's variable alone when there is none or it doesn't
 * fit. The tables therefore load the variable with a known value before each call, and two small
 * facets replace the machine's locales.
 */
#include "client/records/number_text.h"
#include "client/records/status_text.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

TEST(IsSuccessStatus, TrueOnlyForTheThreeTexts) {
  struct Case {
    const wchar_t* text;
    bool expected;
  } cases[] = {
      {L"success", true}, {L"true", true},      {L"TRUE", true},   {L"True", false},
      {L"ok", false},     {L"1", false},        {L" success", false}, {L"success ", false},
      {L"", false},       {L"SUCCESS", false},  {L"false", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that doesn't write the result fails
    // the row.
    bool out = !c.expected;
    qel::is_success_status(c.text, out);
    EXPECT_EQ(c.expected, out) << '"' << std::wstring(c.text).size() << '"';
  }
}

// A locale that groups digits by three with "," and writes "." as the decimal
// point, whatever locales the machine has.
class comma_grouping : public std::numpunct<wchar_t> {
 protected:
  // The character with the value 3, not the digit "3": the facet reads each char as a group size.
  std::string do_grouping() const override { return "\3"; }
  wchar_t do_thousands_sep() const override { return L','; }
  wchar_t do_decimal_point() const override { return L'.'; }
};

// A locale that groups with "." and writes "," as the decimal point.
class dot_grouping : public std::numpunct<wchar_t> {
 protected:
  std::string do_grouping() const override { return "\3"; }
  wchar_t do_thousands_sep() const override { return L'.'; }
  wchar_t do_decimal_point() const override { return L','; }
};

const std::locale& comma_locale() {
  // The locale owns the facet and deletes it. Being static, it lives as long as the references to
  // it that the float table holds.
  static const std::locale locale(std::locale::classic(), new comma_grouping);
  return locale;
}

TEST(WstringToInt, ReadsTheLeadingNumberOrKeepsTheValue) {
  // A separator counts only between digits: "12," gives 12, ",12" gives nothing, and "1,,2" stops
  // at 1. White space may come before the sign but not after it. The lowest int is written as
  // -2147483647 - 1 because 2147483648 doesn't fit an int before the minus is applied.
  struct Case {
    const wchar_t* text;
    int expected;  // 99 is the value before the call
  } cases[] = {
      {L"12abc", 12},      {L" 7", 7},          {L"\t\n 8", 8},       {L"-3", -3},
      {L"+4", 4},          {L"1,234", 1234},    {L"1,234,567", 1234567}, {L"12,", 12},
      {L",12", 99},        {L"1,,2", 1},        {L"abc", 99},         {L"", 99},
      {L"-", 99},          {L"- 3", 99},        {L"99999999999", 99}, {L"2147483647", 2147483647},
      {L"-2147483648", -2147483647 - 1},        {L"2147483648", 99},  {L"0", 0},
  };
  for (const Case& c : cases) {
    int out = 99;
    qel::wstring_to_int(c.text, out, comma_locale());
    EXPECT_EQ(c.expected, out) << std::wstring(c.text).size();
  }
}

TEST(WstringToInt, ClassicLocaleTakesNoGroupingSeparator) {
  int out = 99;
  qel::wstring_to_int(L"1,234", out, std::locale::classic());
  // The classic locale has no grouping, so the comma ends the number after the 1.
  EXPECT_EQ(1, out);
}

TEST(WstringToInt, TwoArgumentFormReadsWithTheUserLocale) {
  int out = 99;
  // The text has no separator, so the result is the same whatever locale the user has.
  qel::wstring_to_int(L"42 videos", out);
  EXPECT_EQ(42, out);
  qel::wstring_to_int(L"none", out);
  EXPECT_EQ(42, out);
}

TEST(WstringToUnsigned, KeepsTheValueOutsideThe32BitRange) {
  // A minus sign doesn't wrap around: "-1" keeps the old value instead of giving 4294967295, while
  // "-0" is simply 0.
  struct Case {
    const wchar_t* text;
    std::uint32_t expected;  // 99 is the value before the call
  } cases[] = {
      {L"4294967295", 4294967295u}, {L"4294967296", 99}, {L"-1", 99},  {L"-0", 0},
      {L"1,000", 1000},             {L"12abc", 12},      {L"abc", 99}, {L"", 99},
  };
  for (const Case& c : cases) {
    std::uint32_t out = 99;
    qel::wstring_to_ulong(c.text, out, comma_locale());
    EXPECT_EQ(c.expected, out) << std::wstring(c.text).size();
    // Set back, so the second function can't pass on the result of the first.
    out = 99;
    qel::wstring_to_uint(c.text, out, comma_locale());
    EXPECT_EQ(c.expected, out) << std::wstring(c.text).size();
  }
}

TEST(WstringToFloat, ReadsWithTheLocaleDecimalPoint) {
  // Must outlive the table, whose rows hold references to it.
  const std::locale dot(std::locale::classic(), new dot_grouping);
  // Reading stops at the first character that can't continue the number: "2.25.1" gives 2.25, and
  // "2e" without exponent digits gives 2. "1e99" is beyond the range of a float, so the old value
  // stays.
  struct Case {
    const wchar_t* text;
    const std::locale& locale;
    float expected;  // 9.5 is the value before the call
  } cases[] = {
      {L"1.5", comma_locale(), 1.5f},   {L"2.25.1", comma_locale(), 2.25f},
      {L"1,5", dot, 1.5f},              {L"1.000,5", dot, 1000.5f},
      {L" -0.5x", comma_locale(), -0.5f}, {L".5", comma_locale(), 0.5f},
      {L"3.", comma_locale(), 3.0f},    {L"2e3", comma_locale(), 2000.0f},
      {L"2e", comma_locale(), 2.0f},    {L"abc", comma_locale(), 9.5f},
      {L"", comma_locale(), 9.5f},      {L".", comma_locale(), 9.5f},
      {L"1e99", comma_locale(), 9.5f},
  };
  for (const Case& c : cases) {
    float out = 9.5f;
    qel::wstring_to_float(c.text, out, c.locale);
    EXPECT_FLOAT_EQ(c.expected, out) << std::wstring(c.text).size();
  }
}

}  // namespace
