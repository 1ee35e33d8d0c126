// The message-list document as written for the message page, read back.
#include "client/webapi/message_list.h"
#include "read_back.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace x = xercesc;
using qel::icontents_xml::Icontent;

// The three records cover plain text, text with markup characters and Chinese, and empty strings.
// The constructor takes its arguments in the order in which the child elements are expected: user
// name, title, time, text, type.
TEST(MessageList, WritesEachRecordInOrderWithItsFiveTexts) {
  qel::icontents_xml::IContents messages;
  messages.icontent().push_back(Icontent("bob", "Re: v1", "2013-11-05 14:30", "Nice!", "1"));
  messages.icontent().push_back(Icontent("小明", "标题", "昨天", "好 <b> & 坏", "2"));
  messages.icontent().push_back(Icontent("", "t3", "", "", "3"));
  const std::string text = qel::message_list_text(messages);

  // With a start position of 0, rfind tries no later place, so it returns 0 for a matching prefix
  // and npos otherwise.
  EXPECT_EQ(0u, text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0)) << text;
  EXPECT_NE(std::string::npos, text.find("好 &lt;b&gt; &amp; 坏")) << text;  // escaped, UTF-8 as given
  EXPECT_EQ(text, qel::message_list_text(messages));                         // the document is not changed

  read_back::top_element(text, [](const x::DOMElement& root) {
    EXPECT_EQ(L"iContents", read_back::name_of(root));
    EXPECT_EQ(0u, root.getAttributes()->getLength());
    const auto items = read_back::child_elements(root);
    // An ASSERT returns from the lambda alone, not from the test, and that is enough to protect
    // the indexing below.
    ASSERT_EQ(3u, items.size());
    const std::vector<std::wstring> five = {L"iuserName", L"ititle", L"iUpdateTime", L"icontent", L"itype"};
    const wchar_t* kinds[] = {L"1", L"2", L"3"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(L"icontent", read_back::name_of(*items[i]));
      EXPECT_EQ(five, read_back::child_names(*items[i]));
      // Index 4 is itype. The kinds 1, 2 and 3 differ per record, so they also prove the order of
      // the records.
      EXPECT_EQ(kinds[i], read_back::text_of(*read_back::child_elements(*items[i])[4]));
    }
    const auto second = read_back::child_elements(*items[1]);
    EXPECT_EQ(L"小明", read_back::text_of(*second[0]));
    EXPECT_EQ(L"好 <b> & 坏", read_back::text_of(*second[3]));  // reads back unchanged
    // The empty user name must still be written as an element; were it left out, index 0 would be
    // the title "t3".
    EXPECT_EQ(L"", read_back::text_of(*read_back::child_elements(*items[2])[0]));
  });
}

TEST(MessageList, AnEmptyListIsARootWithoutChildren) {
  read_back::top_element(qel::message_list_text(qel::icontents_xml::IContents()), [](const x::DOMElement& root) {
    EXPECT_EQ(L"iContents", read_back::name_of(root));
    EXPECT_TRUE(read_back::child_elements(root).empty());
  });
}

}  // namespace
