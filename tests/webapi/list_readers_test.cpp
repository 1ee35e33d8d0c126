// The four list readers on small replies written from the site's element tables.
#include "client/webapi/activity_parser.h"
#include "client/webapi/album_parser.h"
#include "client/webapi/category_parser.h"
#include "client/webapi/video_parser.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// XML allows a declaration only at the very start of a document, so the builders put this string
// first and append the root after its line feed.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The texts go in unescaped, so id and name must hold no markup characters. The id also ends the
// image address, "a1" giving "a1.jpg", which lets the first test check that each image stayed with
// its own album. The time span 99 and the quality Hd are filled in so that their absence from the
// read item means they were ignored.
std::string album_item(const std::string& id, const std::string& name) {
  return "<album><albumid>" + id + "</albumid><name>" + name +
         "</name><imgurl>http://img.example/a/" + id +
         ".jpg</imgurl><username>用户</username><playcount>1200</playcount>"
         "<commentcount>34</commentcount><timespan>99</timespan><bitdefault>Hd</bitdefault>"
         "<videocount>5</videocount></album>";
}

// counts and data are ready-made XML fragments pasted in after the status. An empty data string
// leaves the list element out altogether, which is a different case from a list element with
// nothing in it.
std::string albums_reply(const std::string& status, const std::string& counts, const std::string& data) {
  return declaration + "<root><status>" + status + "</status>" + counts + data + "</root>";
}

// The four values differ, so a reader that swaps two of them fails. They also fit together: 45
// items at 20 to a page make 3 pages.
const std::string album_counts =
    "<total>45</total><totalpages>3</totalpages><currentpage>1</currentpage><pagesize>20</pagesize>";

// The line feeds become text nodes around the albums, so the list element has seven children of
// which three are elements. A reader that took each child for an item would fail the size check.
const std::string three_albums = "<data>\n" + album_item("a1", "一") + "\n" + album_item("a2", "二") +
                                 "\n" + album_item("a3", "三") + "\n</data>";

TEST(AlbumsParser, ReadsCountsAndItemsInOrder) {
  const qel::albums_parser reply(albums_reply("success", album_counts, three_albums));
  EXPECT_TRUE(reply.status);
  EXPECT_EQ(45, reply.total);
  EXPECT_EQ(3, reply.totalpages);
  EXPECT_EQ(1, reply.currentpage);
  EXPECT_EQ(20, reply.pagesize);
  // This has to stop the test, not just record a failure: the loop below indexes two arrays of
  // three entries, and a longer list would run past their ends.
  ASSERT_EQ(3u, reply.items.size());
  const wchar_t* ids[] = {L"a1", L"a2", L"a3"};
  const wchar_t* names[] = {L"一", L"二", L"三"};
  int i = 0;
  for (const auto& item : reply.items) {
    EXPECT_EQ(ids[i], item->id);
    EXPECT_EQ(names[i], item->title);
    EXPECT_EQ(L"http://img.example/a/" + std::wstring(ids[i]) + L".jpg", item->image);
    EXPECT_EQ(L"用户", item->user_name);
    EXPECT_EQ(1200u, item->play_count);
    EXPECT_EQ(34u, item->comment_count);
    EXPECT_EQ(5u, item->video_count);
    // An album carries no time span or quality, whatever the reply holds.
    EXPECT_EQ(0u, item->timespan);
    EXPECT_TRUE(item->bitdefault.empty());
    ++i;
  }
}

// The status text is compared exactly, so a capital letter or a leading space already makes it
// false. The counts and the three albums are valid in each of these replies, so zeros and an empty
// list show that the reader stopped after the status.
TEST(AlbumsParser, FalseStatusReadsNothingFurther) {
  for (const char* status : {"false", "True", "", " success"}) {
    const qel::albums_parser reply(albums_reply(status, album_counts, three_albums));
    EXPECT_FALSE(reply.status) << status;
    EXPECT_EQ(0, reply.total);
    EXPECT_EQ(0, reply.totalpages);
    EXPECT_EQ(0, reply.currentpage);
    EXPECT_EQ(0, reply.pagesize);
    EXPECT_TRUE(reply.items.empty());
  }
}

// Four ways to have no items: an empty element, a self-closing one, one holding nothing but white
// space, and none at all. They must not disturb the counts, which are read independently of the
// list.
TEST(AlbumsParser, EmptyOrMissingDataGivesCountsAndNoItems) {
  for (const char* data : {"<data></data>", "<data/>", "<data>\n  \n</data>", ""}) {
    const qel::albums_parser reply(albums_reply("true", album_counts, data));
    EXPECT_TRUE(reply.status) << data;
    EXPECT_EQ(3, reply.totalpages) << data;
    EXPECT_TRUE(reply.items.empty()) << data;
  }
}

// Counts are converted leniently: digits are taken up to the first other character, so "12abc"
// gives 12, while "x3" has no leading digits and leaves the initial 0. A bad count neither throws
// nor turns the status false.
TEST(AlbumsParser, CountsReadTheLeadingNumber) {
  const qel::albums_parser reply(
      albums_reply("TRUE", "<total>12abc</total><totalpages>x3</totalpages><pagesize></pagesize>", ""));
  EXPECT_EQ(12, reply.total);
  EXPECT_EQ(0, reply.totalpages);   // a letter first: keeps its value
  EXPECT_EQ(0, reply.currentpage);  // missing
  EXPECT_EQ(0, reply.pagesize);     // empty
}

// The root has no status child here, so the status can be found only by searching all descendants
// by name. An item's element can therefore decide whether the whole reply is accepted.
TEST(AlbumsParser, StatusIsFoundInsideAnItem) {
  const std::string reply = declaration + "<root>" + album_counts +
                            "<data><album><status>success</status><albumid>a9</albumid></album></data></root>";
  const qel::albums_parser parsed(reply);
  EXPECT_TRUE(parsed.status);
  ASSERT_EQ(1u, parsed.items.size());
  EXPECT_EQ(L"a9", parsed.items.front()->id);
}

TEST(AlbumsParser, ReplyCutOffMidListKeepsWhatWasBuilt) {
  // The searched text is 11 characters long, so adding 12 keeps it and the one "<" that follows.
  // The document ends right after "a3", at the start of a closing tag, with the third album, the
  // list and the root all left open.
  const std::string whole = albums_reply("success", album_counts, three_albums);
  // Cut inside the third item.
  const std::string cut = whole.substr(0, whole.find("<albumid>a3") + 12);
  const qel::albums_parser reply(cut);
  EXPECT_TRUE(reply.status);
  EXPECT_EQ(3, reply.totalpages);
  // Two or more, because the test leaves open whether the half-read third album is in the list.
  // The check must also stop the test, since the lines below dereference the first and second
  // items.
  ASSERT_GE(reply.items.size(), 2u);
  EXPECT_EQ(L"a1", reply.items.front()->id);
  EXPECT_EQ(L"a2", (*std::next(reply.items.begin()))->id);
}

// None of these texts yields a top element, the last one being a declaration with nothing after
// it. The constructor must return normally for them and leave the members at their initial values,
// so callers see a false status and not an exception.
TEST(AlbumsParser, NoDocumentGivesInitialValues) {
  for (const char* text : {"", "garbage", "{\"status\":\"success\"}", "<?xml version=\"1.0\"?>"}) {
    const qel::albums_parser reply(text);
    EXPECT_FALSE(reply.status) << text;
    EXPECT_EQ(0, reply.total);
    EXPECT_TRUE(reply.items.empty());
  }
}

// The items are held through smart pointers, and copying the reader copies the pointers, not the
// albums. Comparing the raw addresses proves it; a change made to an item through one copy is seen
// through the other.
TEST(AlbumsParser, CopiesShareTheItems) {
  const qel::albums_parser reply(albums_reply("success", album_counts, three_albums));
  const qel::albums_parser copy(reply);  // NOLINT: the command template copies its reader
  EXPECT_EQ(reply.totalpages, copy.totalpages);
  EXPECT_EQ(reply.items.front().get(), copy.items.front().get());
}

// Videos name their elements differently from albums: uuid, title and thumbpath stand where an
// album has albumid, name and imgurl. Time span and quality, ignored for albums, are kept here.
TEST(VideosParser, ReadsCountsAndItems) {
  const std::string reply =
      declaration +
      "<root><status>true</status><total>2</total><totalpages>1</totalpages>"
      "<currentpage>7</currentpage><data>\n"
      "<video><uuid>v1</uuid><title>第一</title><thumbpath>http://img.example/1.png</thumbpath>"
      "<username>u1</username><playcount>10</playcount><commentcount>2</commentcount>"
      "<timespan>125</timespan><bitdefault>shd</bitdefault></video>\n"
      "<video><uuid>v2</uuid><title><![CDATA[a < b & c]]></title><playcount>x</playcount></video>\n"
      "</data></root>";
  const qel::videos_parser parsed(reply);
  EXPECT_TRUE(parsed.status);
  EXPECT_EQ(2, parsed.total);
  EXPECT_EQ(1, parsed.totalpages);
  ASSERT_EQ(2u, parsed.items.size());
  const auto& first = *parsed.items.front();
  EXPECT_EQ(L"v1", first.id);
  EXPECT_EQ(L"第一", first.title);
  EXPECT_EQ(L"http://img.example/1.png", first.image);
  EXPECT_EQ(L"u1", first.user_name);
  EXPECT_EQ(10u, first.play_count);
  EXPECT_EQ(2u, first.comment_count);
  EXPECT_EQ(125u, first.timespan);
  EXPECT_EQ(L"shd", first.bitdefault);
  // The second video tests the gaps: a CDATA title arrives as plain characters, a missing
  // thumbpath gives an empty image, and the play count "x" gives 0.
  const auto& second = *parsed.items.back();
  EXPECT_EQ(L"a < b & c", second.title);
  EXPECT_TRUE(second.image.empty());
  EXPECT_EQ(0u, second.play_count);
}

// Unlike the status, item fields are searched from the item's own element downwards. The first
// video has neither title nor quality, so a search from the root would show up here as "top" or
// "Sd".
TEST(VideosParser, ItemFieldsComeFromTheItemOnly) {
  // The top level's "title" and another item's "bitdefault" never reach an item.
  const std::string reply = declaration +
                            "<root><title>top</title><status>success</status><data>"
                            "<video><uuid>v1</uuid></video>"
                            "<video><uuid>v2</uuid><title>two</title><bitdefault>Sd</bitdefault></video>"
                            "</data></root>";
  const qel::videos_parser parsed(reply);
  ASSERT_EQ(2u, parsed.items.size());
  EXPECT_TRUE(parsed.items.front()->title.empty());
  EXPECT_TRUE(parsed.items.front()->bitdefault.empty());
  EXPECT_EQ(L"two", parsed.items.back()->title);
}

// Ids stay text even when they look like numbers, so 7 is compared as a string.
TEST(CategoryParser, ReadsCategoriesInOrder) {
  const std::string reply = declaration +
                            "<root><status>success</status><data>\n"
                            "<item><id>7</id><name>音乐</name></item>\n"
                            "<item><id>9</id><name>体育</name></item>\n"
                            "</data></root>";
  const qel::category_parser parsed(reply);
  EXPECT_TRUE(parsed.status);
  ASSERT_EQ(2u, parsed.items.size());
  EXPECT_EQ(L"7", parsed.items.front()->id);
  EXPECT_EQ(L"音乐", parsed.items.front()->name);
  EXPECT_EQ(L"9", parsed.items.back()->id);
  EXPECT_EQ(L"体育", parsed.items.back()->name);

  // The refused reply does contain an item, so the empty list comes from the status and not from
  // missing data.
  const qel::category_parser refused(declaration + "<root><status>fail</status><data><item><id>1</id></item></data></root>");
  EXPECT_FALSE(refused.status);
  EXPECT_TRUE(refused.items.empty());
}

// The names do not match one to one: the element appkey fills the member app_key, while event_id
// keeps its spelling.
TEST(ActivityParser, ReadsActivities) {
  const std::string reply = declaration +
                            "<root><status>true</status><data>"
                            "<activity><name>夏天</name><event_id>e5</event_id><appkey>k1</appkey></activity>"
                            "</data></root>";
  const qel::activity_parser parsed(reply);
  EXPECT_TRUE(parsed.status);
  ASSERT_EQ(1u, parsed.items.size());
  const qel::up_acivity copy = *parsed.items.front();  // the editor copies it by value
  EXPECT_EQ(L"夏天", copy.name);
  EXPECT_EQ(L"e5", copy.event_id);
  EXPECT_EQ(L"k1", copy.app_key);

  const qel::activity_parser empty("");
  EXPECT_FALSE(empty.status);
  EXPECT_TRUE(empty.items.empty());
}

}  // namespace
