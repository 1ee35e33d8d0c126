// The player's play list as written for the embedded player, read back.
#include "client/webapi/play_list.h"
#include "read_back.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

namespace x = xercesc;
using qel::video_xml::video;

// The three chapter lists start empty and the outer code is an empty string, so the writer's
// handling of empty members is tested by default. The two flags differ, which exposes a swap.
video play_list(unsigned long long duration = 425) {
  return video("ack", "v1", false, true, duration, "relation", "Hd", "http://img.example/v1.jpg",
               qel::video_xml::chapters(), qel::video_xml::chapters2(), qel::video_xml::chapters3(), "in-v1", "",
               "podcast", "127.0.0.1", "晨光 morning");
}

std::string written(const video& document) {
  std::ostringstream out;
  qel::write_play_list(out, document);
  return out.str();
}

TEST(PlayList, EveryMemberIsWrittenInOrderEvenWithEmptyLists) {
  const std::string text = written(play_list());
  EXPECT_EQ(0u, text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0)) << text;
  EXPECT_NE(std::string::npos, text.find("晨光 morning"));  // UTF-8 bytes as given

  read_back::top_element(text, [](const x::DOMElement& root) {
    EXPECT_EQ(L"video", read_back::name_of(root));
    EXPECT_EQ(0u, root.getAttributes()->getLength());  // no namespace declaration
    EXPECT_EQ(nullptr, root.getNamespaceURI());
    // These names follow the order of the constructor's arguments. The numeric indexes used
    // afterwards, here and in the next test, depend on this order: 2 and 3 are the flags, 4 the
    // duration, 8 to 10 the chapter lists, 12 the outer code.
    const std::vector<std::wstring> names = {
        L"ack",       L"videoId",   L"isLive",     L"isRtmp",     L"duration",    L"relation",
        L"defaultStream", L"imagePath", L"chapters", L"chapters2", L"chapters3", L"inner_code",
        L"outer_code", L"podcastName", L"userIP",   L"title"};
    EXPECT_EQ(names, read_back::child_names(root));
    const auto children = read_back::child_elements(root);
    ASSERT_EQ(16u, children.size());
    EXPECT_EQ(L"false", read_back::text_of(*children[2]));
    EXPECT_EQ(L"true", read_back::text_of(*children[3]));
    EXPECT_EQ(L"425", read_back::text_of(*children[4]));
    for (int list = 8; list <= 10; ++list) EXPECT_TRUE(read_back::child_names(*children[list]).empty());
    EXPECT_EQ(L"", read_back::text_of(*children[12]));  // an empty text is an empty element
    EXPECT_EQ(L"晨光 morning", read_back::text_of(*children[15]));
  });
}

// Each list has its own item type in C++, chapter, chapter1 and chapter2, but the element written
// is called chapter in all three. Addresses and durations differ from item to item, so an item put
// in the wrong list is noticed.
TEST(PlayList, AllThreeListsWriteTheirItemsAsChapter) {
  // Too large for 32 bits, as is the 4294967296 below. Cut to 32 bits they would come out as
  // 705032704 and 0, so the text checks fail if a duration is narrowed anywhere on the way.
  video document = play_list(5000000000ull);
  document.chapters().chapter().push_back(qel::video_xml::chapter("http://s/sd/1", 300));
  document.chapters().chapter().push_back(qel::video_xml::chapter("http://s/sd/2", 4294967296ull));
  document.chapters2().chapter().push_back(qel::video_xml::chapter1("http://s/hd/1", 7));
  document.chapters3().chapter().push_back(qel::video_xml::chapter2("http://s/shd/1?a=1&b=2", 8));

  read_back::top_element(written(document), [](const x::DOMElement& root) {
    EXPECT_EQ(L"5000000000", qel::get_node_text(&root, L"duration"));  // the first "duration" is the video's
    const auto children = read_back::child_elements(root);
    ASSERT_EQ(16u, children.size());
    const std::vector<std::wstring> two = {L"chapter", L"chapter"}, one = {L"chapter"};
    EXPECT_EQ(two, read_back::child_names(*children[8]));
    EXPECT_EQ(one, read_back::child_names(*children[9]));
    EXPECT_EQ(one, read_back::child_names(*children[10]));

    const auto standard = read_back::child_elements(*children[8]);
    EXPECT_EQ((std::vector<std::wstring>{L"url", L"duration"}), read_back::child_names(*standard[0]));
    EXPECT_EQ(L"http://s/sd/1", qel::get_node_text(standard[0], L"url"));
    EXPECT_EQ(L"4294967296", qel::get_node_text(standard[1], L"duration"));
    // The search starts at the list element and goes down through the chapter to its url, so no
    // step to the single item is needed.
    EXPECT_EQ(L"http://s/hd/1", qel::get_node_text(children[9], L"url"));
    // The ampersand has to be escaped in the written document, or the parser could not read it
    // back as this one character.
    EXPECT_EQ(L"http://s/shd/1?a=1&b=2", qel::get_node_text(children[10], L"url"));
  });
}

}  // namespace
