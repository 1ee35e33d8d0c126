/*
 * Checks the conversions from UTF-16 to wide text and to UTF-8, and from wide text back to UTF-16.
 * The first test runs each text through all three; the second feeds broken input, where a lone
 * surrogate is dropped and its neighbours stay.
 */
#include "platform/codepage/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, ConvertsBothWaysWithSurrogatePairs) {
  struct Case {
    std::u16string utf16;
    std::wstring wide;
    std::string utf8;
  } cases[] = {
      {u"", L"", ""},
      {u"status", L"status", "status"},
      {u"标清", L"标清", "\xe6\xa0\x87\xe6\xb8\x85"},
      {u"a\U0001F600b", L"a\U0001F600b", "a\xf0\x9f\x98\x80" "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.wide, platform::utf16_to_wide(c.utf16.c_str()));
    EXPECT_EQ(c.utf16, platform::wide_to_utf16(c.wide));
    EXPECT_EQ(c.utf8, platform::utf16_to_utf8(c.utf16.c_str()));
  }
}

TEST(Utf16, SkipsLoneSurrogatesAndNull) {
  const char16_t low[] = {u'a', char16_t(0xDC00), u'b', 0};
  EXPECT_EQ(L"ab", platform::utf16_to_wide(low));
  EXPECT_EQ("ab", platform::utf16_to_utf8(low));
  // The partner of this high surrogate would be the next unit, which is the terminator.
  const char16_t high_at_end[] = {u'a', char16_t(0xD800), 0};
  EXPECT_EQ(L"a", platform::utf16_to_wide(high_at_end));
  EXPECT_EQ(L"", platform::utf16_to_wide(nullptr));
  EXPECT_EQ("", platform::utf16_to_utf8(nullptr));
}

}  // namespace
