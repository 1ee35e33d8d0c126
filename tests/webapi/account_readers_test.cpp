// The update, comment and my-videos replies.
#include "client/records/number_text.h"
#include "client/webapi/my_comments_parser.h"
#include "client/webapi/my_videos_parser.h"
#include "client/webapi/reply_frame.h"
#include "client/webapi/update_parser.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <locale>
#include <string>
#include <vector>

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Puts the body under the root element that the parsers look for. A test that needs another root
// builds its text by hand.
std::string reply(const std::string& body) { return declaration + "<root>" + body + "</root>"; }

// upgrade is the whole element, not just its value, so a test can leave the element out by passing
// an empty string.
std::string update_data(const std::string& version, const std::string& upgrade) {
  return "<data><appVersion>" + version +
         "</appVersion><upgradeUrl>http://dl.example/setup.exe</upgradeUrl><message>新版本</message>" + upgrade +
         "<md5>0123abcd</md5></data>";
}

TEST(UpdateParser, ReadsTheNewestVersion) {
  const qel::update_parser update(reply("<status>success</status>" + update_data("2.001", "<upgrade>2</upgrade>")));
  EXPECT_TRUE(update.status);
  EXPECT_FLOAT_EQ(2.001f, update.appVersion);
  EXPECT_EQ(L"http://dl.example/setup.exe", update.upgradeUrl);
  EXPECT_EQ(L"新版本", update.message);
  EXPECT_EQ(2, update.upgrade);
  EXPECT_EQ(L"0123abcd", update.md5);
}

TEST(UpdateParser, MissingPartsKeepTheirInitialValues) {
  // "true" is accepted as a good status just as "success" is. Without a data element the fields
  // keep their starting values, and upgrade starts at -1.
  const qel::update_parser no_data(reply("<status>true</status>"));
  EXPECT_TRUE(no_data.status);
  EXPECT_EQ(0.0f, no_data.appVersion);
  EXPECT_EQ(-1, no_data.upgrade);
  EXPECT_TRUE(no_data.upgradeUrl.empty());
  EXPECT_TRUE(no_data.md5.empty());

  // Two cases in one reply: a version that is not a number reads as 0, and a missing upgrade
  // element stays at -1, which a caller can tell from an upgrade of 0.
  const qel::update_parser no_upgrade(reply("<status>success</status>" + update_data("x", "")));
  EXPECT_EQ(-1, no_upgrade.upgrade);  // not 0
  EXPECT_EQ(0.0f, no_upgrade.appVersion);

  // The data is complete here, but a false status keeps the parser from reading it.
  const qel::update_parser refused(reply("<status>false</status>" + update_data("2.001", "<upgrade>2</upgrade>")));
  EXPECT_FALSE(refused.status);
  EXPECT_EQ(0.0f, refused.appVersion);
  EXPECT_EQ(-1, refused.upgrade);
  EXPECT_TRUE(refused.upgradeUrl.empty());
}

TEST(UpdateParser, AReplyOfAnotherFormIsRefused) {
  // The cut falls inside the document: the declaration with its line break takes 39 characters,
  // and the other 21 are "<root><status>success", so no element is closed. The last two forms are
  // well-formed XML with another root, the final one even holding all the right fields.
  const std::string other_forms[] = {
      "garbage",
      "",
      "<html>busy</html",
      reply("<status>success</status>").substr(0, 60),  // cut short
      declaration + "<html><body>502 Bad Gateway</body></html>",
      declaration + "<update><status>success</status>" + update_data("2.001", "<upgrade>2</upgrade>") + "</update>",
  };
  for (const std::string& text : other_forms) {
    // The braces matter: with parentheses the statement would declare a variable named text
    // instead of parsing the string.
    EXPECT_THROW(qel::update_parser{text}, qel::reply_form_error) << text;
  }
}

TEST(UpdateParser, VersionIgnoresACommaDecimalLocale) {
  // The locale has to be built on the machine that runs the test. Where that fails the test is
  // skipped, since it could prove nothing.
  if (!qel_test::use_comma_decimal_locale()) GTEST_SKIP() << "localedef could not build a test locale";
  // The user's locale now reads "2.001" as two thousand and one ...
  float as_the_user_writes = 0;
  qel::wstring_to_float(L"2.001", as_the_user_writes);
  // Shows that the comma locale is really in force: the point is taken as a thousands separator,
  // so "2.001" becomes 2001. Without this check the test would also pass under a locale that uses
  // a decimal point.
  ASSERT_FLOAT_EQ(2001.0f, as_the_user_writes);
  // ... but the version is read as the site writes it.
  const qel::update_parser update(reply("<status>success</status>" + update_data("2.001", "<upgrade>2</upgrade>")));
  EXPECT_FLOAT_EQ(2.001f, update.appVersion);
  EXPECT_EQ(2, update.upgrade);
}

// The text goes into a CDATA section, so a comment such as "好看 <b>" needs no escaping and must
// come back with its angle brackets.
std::string comment(const std::string& tid, const std::string& text, const std::string& uid) {
  return "<comment><tid>" + tid + "</tid><content><![CDATA[" + text + "]]></content><pubdate>2013-11-05 14:30</pubdate>"
         "<uname>评论者</uname><uid>" + uid + "</uid></comment>\n";
}

std::string topic(const std::string& tid, const std::string& title, const std::string& itemid) {
  return "<topic><tid>" + tid + "</tid><title>" + title + "</title><itemid>" + itemid +
         "</itemid><itemurl>http://www.example/v-" + itemid + ".html</itemurl></topic>\n";
}

// The list of topics is itself an element named topic, with the single topics inside it, so a
// reader has to tell the outer one from the inner ones.
std::string comments_reply(const std::string& total, const std::string& comments, const std::string& topics) {
  return reply("<total>" + total + "</total><content>\n" + comments + "</content><topic>\n" + topics + "</topic>");
}

// Comments and topics are joined by tid. Comment 5 finds its topic and takes over its item id,
// title and address; comment 8 finds none and must still be listed, with those three fields empty.
TEST(MyCommentsParser, JoinsEachCommentWithItsTopic) {
  const qel::my_comments_parser page(comments_reply(
      "2", comment("5", "好看 <b>", "u5") + comment("8", "Nice", "u8"), topic("5", "晨光 morning", "v1")));
  EXPECT_EQ(2, page.total);
  ASSERT_EQ(2u, page.comments.size());
  ASSERT_EQ(1u, page.topics.size());

  const auto& first = *page.comments.front();
  EXPECT_EQ(L"5", first.tid);
  EXPECT_EQ("好看 <b>", first.text);  // UTF-8 bytes
  EXPECT_EQ("2013-11-05 14:30", first.pubdate);
  EXPECT_EQ("评论者", first.uname);
  // The id of a joined comment is the uid of its writer, not the tid, and image below holds the
  // topic's address.
  EXPECT_EQ(L"u5", first.id);
  EXPECT_EQ("v1", first.itemid);
  EXPECT_EQ("晨光 morning", first.topic_title);
  EXPECT_EQ(L"http://www.example/v-v1.html", first.image);

  const auto& second = *page.comments.back();
  EXPECT_EQ(L"8", second.tid);
  EXPECT_EQ("Nice", second.text);
  EXPECT_TRUE(second.itemid.empty());
  EXPECT_TRUE(second.topic_title.empty());
  EXPECT_TRUE(second.image.empty());
}

// Two topics share tid 5. Both comments must get the first one, so a later duplicate does not
// replace it.
TEST(MyCommentsParser, TheFirstTopicOfATidWins) {
  const qel::my_comments_parser page(comments_reply("2", comment("5", "a", "u1") + comment("5", "b", "u2"),
                                                    topic("5", "first", "i1") + topic("5", "second", "i2")));
  ASSERT_EQ(2u, page.comments.size());
  for (const auto& c : page.comments) {
    EXPECT_EQ("first", c->topic_title);
    EXPECT_EQ("i1", c->itemid);
  }
}

TEST(MyCommentsParser, NoTotalOrTotalZeroGivesEmptyLists) {
  const std::string lists = comment("5", "a", "u1");
  // The total decides whether the lists are read at all. Zero, a word instead of a number, and a
  // missing total each leave them empty although comments are present. The last text has a total
  // of 3 but breaks off, and it too gives empty lists without an exception, unlike the update
  // reply.
  for (const std::string& text :
       {comments_reply("0", lists, topic("5", "t", "i")), comments_reply("none", lists, topic("5", "t", "i")),
        reply("<content>" + lists + "</content>"), std::string("<root><total>3</total><content>")}) {
    const qel::my_comments_parser page(text);
    EXPECT_TRUE(page.comments.empty()) << text;
    EXPECT_TRUE(page.topics.empty()) << text;
  }
  EXPECT_EQ(0, qel::my_comments_parser(comments_reply("0", lists, "")).total);
}

// Only the id and the approval status vary. The page address follows the id, so "m1" gives
// v-m1.html, and bitdefault is present whatever the status.
std::string my_video(const std::string& uuid, const std::string& approvestatus) {
  return "<video><uuid>" + uuid + "</uuid><title>标题</title><playlink>http://www.example/v-" + uuid +
         ".html</playlink><playswf>http://www.example/p.swf</playswf><thumbpath>http://img.example/t.jpg</thumbpath>"
         "<description>d</description><tags>a b</tags><timespan>425</timespan><bitdefault>Hd</bitdefault>"
         "<uploadtime>2013-11-05 14:30:12</uploadtime><userid>7</userid><username>alice</username>"
         "<headpic>h</headpic><userspace>s</userspace><categoryid>12</categoryid><categoryname>c</categoryname>"
         "<playcount>1200</playcount><commentcount>3</commentcount><favcount>4</favcount><upcount>5</upcount>"
         "<downcount>6</downcount><privacy>public</privacy><approvestatus>" +
         approvestatus + "</approvestatus><isoriginal>1</isoriginal></video>";
}

// The numbers differ from each other where they could be confused: approved 1, rejected 2, none 3,
// total 4. A value read from the wrong element would show.
const std::string my_video_counts =
    "<total>4</total><totalpages>1</totalpages><currentpage>1</currentpage><pagesize>20</pagesize>"
    "<approvedtotal>1</approvedtotal><rejectedtotal>2</rejectedtotal><nonetotal>3</nonetotal>"
    "<lastupdate>2013-11-05 14:30:12</lastupdate>";

TEST(MyVideosParser, ReadsCountsAndItems) {
  const qel::my_videos_parser page(reply("<status>success</status>" + my_video_counts + "<data>\n" +
                                         my_video("m1", "pass") + "\n" + my_video("m2", "none") + "\n</data>"));
  EXPECT_TRUE(page.status);
  EXPECT_EQ(4, page.total);
  EXPECT_EQ(1, page.totalpages);
  EXPECT_EQ(1, page.currentpage);
  EXPECT_EQ(20, page.pagesize);
  EXPECT_EQ(1, page.approvedtotal);
  EXPECT_EQ(2, page.rejectedtotal);
  EXPECT_EQ(3, page.nonetotal);
  EXPECT_EQ(L"2013-11-05 14:30:12", page.lastupdate);
  // Two items although the total says 4: the counts are taken from the reply as written, not
  // worked out from the items on the page.
  ASSERT_EQ(2u, page.items.size());
  const auto& item = *page.items.front();
  EXPECT_EQ(L"m1", item.uuid);
  EXPECT_EQ(L"标题", item.title);
  EXPECT_EQ(L"http://www.example/v-m1.html", item.playlink);
  EXPECT_EQ(L"http://www.example/p.swf", item.playswf);
  EXPECT_EQ(L"http://img.example/t.jpg", item.thumbpath);
  EXPECT_EQ(L"d", item.description);
  EXPECT_EQ(L"a b", item.tags);
  EXPECT_EQ(425, item.timespan);
  EXPECT_EQ(L"2013-11-05 14:30:12", item.uploadtime);
  EXPECT_EQ(L"7", item.userid);
  EXPECT_EQ(L"alice", item.username);
  EXPECT_EQ(L"h", item.headpic);
  EXPECT_EQ(L"s", item.userspace);
  EXPECT_EQ(12, item.categoryid);
  EXPECT_EQ(L"c", item.categoryname);
  EXPECT_EQ(1200, item.playcount);
  EXPECT_EQ(3, item.commentcount);
  EXPECT_EQ(4, item.favcount);
  EXPECT_EQ(5, item.upcount);
  EXPECT_EQ(6, item.downcount);
  EXPECT_EQ(L"public", item.privacy);
  EXPECT_EQ(L"pass", item.approvestatus);
  EXPECT_EQ(1, item.isoriginal);
  // The items keep the order of the reply, so the second video is at the back.
  EXPECT_EQ(L"m2", page.items.back()->uuid);
}

TEST(MyVideosParser, QualityIsKeptOnlyForVideosNotYetApproved) {
  struct approval {
    const char* status;
    const wchar_t* bitdefault;
  };
  // bitdefault is kept for exactly "none" and "rejected". The comparison is case-sensitive, so
  // "None" drops it, as do "approved" and an empty status.
  const approval cases[] = {{"none", L"Hd"}, {"rejected", L"Hd"}, {"None", L""}, {"approved", L""}, {"", L""}};
  for (const approval& c : cases) {
    // A single item can be read from a bare video element, without the declaration or the root
    // around it.
    const qel::my_videos_parser::my_video_parser item(my_video("m", c.status));
    EXPECT_EQ(c.bitdefault, item.bitdefault) << c.status;
  }
}

TEST(MyVideosParser, FalseStatusKeepsZeroCounts) {
  // The first reply carries full counts and an item that must be ignored because of its status.
  // The second is no XML at all and is reported through a false status, where the update parser
  // would throw, so callers have to check status.
  for (const std::string& text :
       {reply("<status>false</status>" + my_video_counts + "<data>" + my_video("m1", "none") + "</data>"),
        std::string("not xml")}) {
    const qel::my_videos_parser page(text);
    EXPECT_FALSE(page.status) << text;
    EXPECT_EQ(0, page.total);
    EXPECT_EQ(0, page.approvedtotal);
    EXPECT_EQ(0, page.rejectedtotal);
    EXPECT_EQ(0, page.nonetotal);
    EXPECT_EQ(0, page.pagesize);
    EXPECT_TRUE(page.lastupdate.empty());
    EXPECT_TRUE(page.items.empty());
  }
}

}  // namespace
