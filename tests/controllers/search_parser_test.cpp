// The search reply reader on replies written as the site writes them.
#include "client/controllers/search_parser.h"

#include "client/webapi/album_parser.h"
#include "client/webapi/video_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps a status and a data part in a reply that is otherwise the same for each test. The counters
// are non-zero, so a reader that skips them is told apart from one that reads them. The data part
// stands last, so a text cut inside the list still holds the status and all the numbers.
std::string reply(const std::string& status, const std::string& data) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><status>" + status +
         "</status><album>2</album><video>12abc</video><channel>7</channel><show_type>video</show_type>"
         "<total>41</total><totalpages>3</totalpages><currentpage>1</currentpage><pagesize>20</pagesize>" +
         data + "</root>";
}

// The second video has no thumbpath, so the list also covers a record with a field left out.
const std::string two_videos =
    "<data>\n<video><uuid>v1</uuid><title>一</title><thumbpath>http://i/1.jpg</thumbpath></video>\n"
    "<video><uuid>v2</uuid><title>二</title></video>\n</data>";

TEST(SearchParser, ReadsTheNumbersAndTheItemsInOrder) {
  const qel::search_parser<qel::video_parser> parsed(reply("success", two_videos));
  EXPECT_TRUE(parsed.status);
  EXPECT_EQ(2, parsed.album);
  EXPECT_EQ(12, parsed.video);  // the leading number of "12abc"
  EXPECT_EQ(7, parsed.channel);
  EXPECT_EQ(L"video", parsed.show_type);
  EXPECT_EQ(41, parsed.total);
  EXPECT_EQ(3, parsed.totalpages);
  EXPECT_EQ(1, parsed.currentpage);
  EXPECT_EQ(20, parsed.pagesize);
  ASSERT_EQ(2u, parsed.items.size());
  EXPECT_EQ(L"v1", parsed.items.front()->id);
  EXPECT_EQ(L"http://i/1.jpg", parsed.items.front()->image);
  EXPECT_EQ(L"二", parsed.items.back()->title);

  // Copying the reader does not copy its records: both lists hold pointers to the same objects,
  // which is why raw addresses are compared here and not contents.
  const qel::search_parser<qel::video_parser> copy(parsed);
  EXPECT_EQ(parsed.items.front().get(), copy.items.front().get());
}

TEST(SearchParser, AlbumItems) {
  const qel::search_parser<qel::album_parser> parsed(
      reply("true", "<data><album><albumid>a7</albumid><name>旅行</name><videocount>4</videocount></album></data>"));
  ASSERT_EQ(1u, parsed.items.size());
  EXPECT_EQ(L"a7", parsed.items.front()->id);
  EXPECT_EQ(L"旅行", parsed.items.front()->title);
  EXPECT_EQ(4u, parsed.items.front()->video_count);
}

// The status is compared by exact spelling: "true" and "TRUE" count as success, the mixed "True"
// does not. With a status that is refused the reader stops there, so the two videos, the 3 pages
// and the channel count of 7 stay at their empty or zero values although the reply carries them.
TEST(SearchParser, OnlyASuccessStatusIsRead) {
  const struct {
    const char* status;
    bool read;
  } cases[] = {{"success", true}, {"true", true}, {"TRUE", true}, {"ok", false}, {"True", false}, {"", false}};
  for (const auto& c : cases) {
    const qel::search_parser<qel::video_parser> parsed(reply(c.status, two_videos));
    EXPECT_EQ(c.read, parsed.status) << c.status;
    EXPECT_EQ(c.read ? 2u : 0u, parsed.items.size()) << c.status;
    EXPECT_EQ(c.read ? 3 : 0, parsed.totalpages) << c.status;
    EXPECT_EQ(c.read ? 7 : 0, parsed.channel) << c.status;
  }
}

TEST(SearchParser, AReplyCutInsideTheListKeepsTheItemsBefore) {
  const std::string whole = reply("success", two_videos);
  // The + 7 keeps "<uuid>v" and drops the "2", so the text ends inside the second video's id. Only
  // the first video is complete; whether the half-read second one is listed is left open by the
  // ASSERT_GE below.
  const qel::search_parser<qel::video_parser> parsed(whole.substr(0, whole.find("<uuid>v2") + 7));
  EXPECT_EQ(3, parsed.totalpages);
  ASSERT_GE(parsed.items.size(), 1u);
  EXPECT_EQ(L"v1", parsed.items.front()->id);
}

TEST(SearchParser, NoDocumentGivesTheInitialValues) {
  // The last text holds the word success, but as JSON: without an XML document no status is found
  // and nothing is filled in.
  for (const char* text : {"", "not xml", "{\"status\":\"success\"}"}) {
    const qel::search_parser<qel::album_parser> parsed(text);
    EXPECT_FALSE(parsed.status) << text;
    EXPECT_TRUE(parsed.items.empty()) << text;
    EXPECT_EQ(0, parsed.totalpages) << text;
    EXPECT_TRUE(parsed.show_type.empty()) << text;
  }
}

}  // namespace
