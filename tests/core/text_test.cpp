/*
 * Checks the client's text helpers against literal expected strings: URL encoding, digit grouping,
 * conversions between UTF-8, wide text and GB2312, and XML escaping. Each test builds its own
 * inputs and shares no state with the others. The encoder that writes into a caller's buffer is
 * also checked for where it cuts and which arguments it refuses.
 */
#include "client/core/text.h"
#include "client/core/url_encode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(UrlEncode, EncodesFormValues) {
  struct Case {
    std::wstring in;
    std::wstring out;
  } cases[] = {
      {L"A-Z.a~z 09", L"A-Z.a~z+09"},
      {L"_", L"%5f"},
      {L"&=", L"%26%3d"},
      {L"a b_c", L"a+b%5fc"},
      {L"中", L"%e4%b8%ad"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, qel::url_encode(c.in)) << qel::wide_to_utf8(c.in);
}

TEST(UrlEncode, LongChineseTextComesBackWhole) {
  // Each character grows to nine, so the result needs 18000 characters; one cut at a smaller fixed
  // size fails here.
  const std::wstring text(2000, L'中');
  std::wstring expected;
  for (int i = 0; i < 2000; ++i) expected += L"%e4%b8%ad";
  EXPECT_EQ(expected, qel::url_encode(text));
}

// The capacity counts the ending NUL, and an escape is written whole or not at all. "a_b" with 4
// stops at "a", as "a%5f" and its NUL need 5.
TEST(UrlEncodeAnsi, EncodesWithinCapacity) {
  struct Case {
    const char* in;
    int capacity;
    bool upper;
    const char* out;
  } cases[] = {
      {"_", 16, true, "%5F"},
      {"_", 16, false, "%5f"},
      {"ab c", 4, false, "ab+"},
      {"a_b", 4, false, "a"},
      {"a_b", 5, false, "a%5f"},
      {"\xe4\xb8\xad", 10, true, "%E4%B8%AD"},
  };
  for (const Case& c : cases) {
    char out[64];
    // With 'x' everywhere, the NUL that ends the compared string has to come from the call.
    std::memset(out, 'x', sizeof out);
    EXPECT_TRUE(qel::url_encode_ansi(c.in, out, c.capacity, c.upper)) << c.in;
    EXPECT_STREQ(c.out, out) << c.in << " capacity " << c.capacity;
  }
}

TEST(UrlEncodeAnsi, RejectsBadArguments) {
  char out[8] = "keep";
  EXPECT_FALSE(qel::url_encode_ansi(nullptr, out, 8, false));
  EXPECT_FALSE(qel::url_encode_ansi("a", nullptr, 8, false));
  EXPECT_FALSE(qel::url_encode_ansi("a", out, 0, false));
  EXPECT_FALSE(qel::url_encode_ansi("a", out, -1, false));
  EXPECT_STREQ("keep", out);
  // Empty input also returns false, yet it empties the buffer, unlike the refusals above.
  EXPECT_FALSE(qel::url_encode_ansi("", out, 8, false));
  EXPECT_STREQ("", out);
}

TEST(ThousandsSeparators, GroupsDigitsFromTheRight) {
  struct Case {
    std::wstring in;
    std::wstring out;
  } cases[] = {
      {L"", L""},         {L"999", L"999"},         {L"1000", L"1,000"},
      {L"1234", L"1,234"}, {L"123456", L"123,456"}, {L"1234567", L"1,234,567"},
  };
  for (Case& c : cases) {
    std::wstring digits = c.in;
    qel::add_thousands_separators(digits);
    EXPECT_EQ(c.out, digits);
  }
}

TEST(Conversions, RoundTripAndStopAtNul) {
  const std::string utf8 = "h\xc3\xa9 \xe4\xb8\xad";
  EXPECT_EQ(L"h\u00e9 \u4e2d", qel::utf8_to_wide(utf8));
  EXPECT_EQ(utf8, qel::wide_to_utf8(qel::utf8_to_wide(utf8)));
  // The explicit length 5 carries the NUL into the string; a plain literal would end there by
  // itself.
  EXPECT_EQ(L"ab", qel::utf8_to_wide(std::string("ab\0cd", 5)));
  EXPECT_EQ("ab", qel::wide_to_utf8(std::wstring(L"ab\0cd", 5)));
  // An invalid byte is skipped, the rest kept.
  EXPECT_EQ(L"ab", qel::utf8_to_wide("a\xff" "b"));
}

TEST(Conversions, Gb2312) {
  EXPECT_EQ("\xd6\xd0", qel::utf8_to_gb2312("\xe4\xb8\xad"));  // 中
  EXPECT_EQ("ab", qel::utf8_to_gb2312("a\xf0\x9f\x98\x80" "b"));  // emoji skipped
}

}  // namespace

TEST(Text, XmlEscapedReplacesTheFiveMarkupCharacters) {
  EXPECT_EQ("a&amp;&lt;b&gt; &quot;c&apos; 中", qel::xml_escaped("a&<b> \"c' 中"));
  EXPECT_EQ("", qel::xml_escaped(""));
}
