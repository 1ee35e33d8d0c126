// New task identifiers: 32 upper-case hexadecimal digits, random (version 4),
// never the same twice.
#include "client/core/guid.h"

#include <gtest/gtest.h>

#include <set>

TEST(Guid, ThirtyTwoUpperCaseHexDigitsOfARandomUuid) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 100; ++i) {
    const std::wstring id = qel::make_guid_string();
    ASSERT_EQ(32u, id.size()) << id.c_str();
    EXPECT_EQ(std::wstring::npos, id.find_first_not_of(L"0123456789ABCDEF"));
    EXPECT_EQ(L'4', id[12]);  // the version digit
    EXPECT_TRUE(seen.insert(id).second);
  }
}
