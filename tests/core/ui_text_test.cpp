/*
 * Compares entries of the global qel::ui_text with expected texts, first in Chinese and then after
 * the switch to English. The tests depend on their order: the switch changes the shared table and
 * no test here turns it back. Googletest's default order, that of definition, therefore has to be
 * kept.
 */
#include "client/core/ui_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// One entry's index with its expected text before and after the switch. An entry without an
// English text has the same string in both fields, as 87 does.
struct sample {
  std::size_t index;
  const wchar_t* chinese;
  const wchar_t* english;
};

// First, last, the two query bodies, texts with quotes and backslashes, and
// the entry that has no English text.
const sample samples[] = {
    {0, L"\\VelmoraSkin\\none.jpg", L"\\Skin_EN\\none.jpg"},
    {4, L"Velmora客户端", L"Orvane Client"},
    {24, L"搜索\"", L"Search \" "},
    {25, L"\"的结果", L"\" Result "},
    {74, L"languageConfig=player\\languageConfig.xml&vodPath=",
     L"languageConfig=player\\languageConfig_english.xml&vodPath="},
    {86, L"client_id=9719575656&format=xml&lang=zh-CN", L"ilj=7479648611&format=xml&lang=en"},
    {87, L"client_id=9719575656&format=xml&type=pc", L"client_id=9719575656&format=xml&type=pc"},
    {101, L"条", L" message, "},
    {105, L"message_pc_cn.html", L"message_pc_en.html"},
};

// Has to run before use_english_texts() is called in this process.
TEST(UiText, StartsInChinese) {
  EXPECT_EQ(qel::ui_text.language(), qel::ui_text_table::chinese);
  for (const sample& s : samples)
    EXPECT_EQ(std::wstring(qel::ui_text[s.index]), s.chinese) << "entry " << s.index;
  EXPECT_EQ(qel::ui_text.narrow(70), "视频节目不存在");
  EXPECT_EQ(qel::ui_text.number(76), 3);
  EXPECT_EQ(std::wstring(qel::ui_text.plural_word()), L"条");
}

TEST(UiText, EnglishSwitchReplacesEveryEntryThatHasAnEnglishText) {
  qel::use_english_texts();
  EXPECT_EQ(qel::ui_text.language(), qel::ui_text_table::english);
  for (const sample& s : samples)
    EXPECT_EQ(std::wstring(qel::ui_text[s.index]), s.english) << "entry " << s.index;
  EXPECT_EQ(qel::ui_text.narrow(70), "Video does not exist");
  EXPECT_EQ(qel::ui_text.number(76), 19);
  EXPECT_EQ(std::wstring(qel::ui_text.plural_word()), L" messages, ");
}

// Runs after the switch in the default order, so it then walks the English state. Valid indexes
// end at size - 1; size itself must throw.
TEST(UiText, EveryEntryHasAText) {
  for (std::size_t i = 0; i < qel::ui_text_table::size; ++i)
    EXPECT_NE(std::wstring(qel::ui_text[i]), L"") << "entry " << i;
  EXPECT_THROW(qel::ui_text[qel::ui_text_table::size], std::out_of_range);
}

}  // namespace
