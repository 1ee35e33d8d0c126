// The user-information and download-information replies: the root rename and
// the generated bindings reading the renamed text.
#include "client/webapi/fix_xml_string.h"
#include "client/webapi/info_replies.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The stated encoding matters here, because the test records hold Chinese text as UTF-8 bytes.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The user record, without the element `omit` when one is named.
std::string user_data(const char* omit = nullptr) {
  // Names and values are matched by index, and the loop below runs to a fixed 12, so an added
  // field needs an entry in both arrays and a new bound.
  const char* names[] = {"userid",    "username",  "headpic",      "userspace",
                         "categoryid", "updatetime", "videocount",  "playlistcount",
                         "viewcount",  "commentcount", "favcount",  "subscriptioncount"};
  const char* values[] = {"42",  "小明 ming", "http://img.example/root/head.jpg", "http://www.example/u/42",
                          "1",   "2013-11-05T14:30:12", "3", "1",
                          "100", "2",  "0", "7"};
  std::string out = "<data>";
  for (int i = 0; i < 12; ++i) {
    // The names are compared as strings, not as pointers. A null "omit" keeps the full record.
    if (omit && std::string(omit) == names[i]) continue;
    out += std::string("<") + names[i] + ">" + values[i] + "</" + names[i] + ">";
  }
  return out + "</data>";
}

// The reply has the server's "root" as its top element; the readers rename it before the bindings
// see it.
std::string user_reply(const std::string& body) { return declaration + "<root>" + body + "</root>"; }

TEST(FixXmlString, RenamesOnlyTheTopElementsTags) {
  struct renaming {
    std::string reply;
    std::string expected;
  };
  // The name has to match as a whole, so "rooted" is left alone, and blanks or attributes after it
  // are kept. A comment or document type ahead of the top element is skipped even when it mentions
  // "root". Without an end tag the start tag stays as it was too, so a cut reply is not half
  // renamed; "<root/>" needs no end tag.
  const renaming cases[] = {
      {declaration + "<root><status>success</status></root>",
       declaration + "<userinfo><status>success</status></userinfo>"},
      // "/root" and "root" in texts and names before the end tag stay.
      {declaration + "<root><a>http://x/root/y</a><rootish>root</rootish></root>\n",
       declaration + "<userinfo><a>http://x/root/y</a><rootish>root</rootish></userinfo>\n"},
      {"<!-- <root> --><root a=\"1\">\n<b/></root >", "<!-- <root> --><userinfo a=\"1\">\n<b/></userinfo >"},
      {declaration + "<!DOCTYPE root [<!ELEMENT root ANY>]><root></root>",
       declaration + "<!DOCTYPE root [<!ELEMENT root ANY>]><userinfo></userinfo>"},
      {declaration + "<root/>", declaration + "<userinfo/>"},
      // Not a "root" reply, or no end tag: unchanged.
      {declaration + "<error>root</error>", declaration + "<error>root</error>"},
      {declaration + "<rooted></rooted>", declaration + "<rooted></rooted>"},
      {declaration + "<root><status>", declaration + "<root><status>"},
      {"", ""},
  };
  for (const renaming& c : cases) EXPECT_EQ(c.expected, qel::fix_xml_string().userinfo(c.reply.c_str())) << c.reply;

  EXPECT_EQ("<downvideoinfo>x</downvideoinfo>", qel::fix_xml_string().downvideoinfo("<root>x</root>"));
  // The general form takes the old name first and the new one second.
  EXPECT_EQ("<b>t</b>", qel::fix_xml_string().replace_root("<a>t</a>", "a", "b"));
  // The text ends at its first NUL.
  const char cut[] = "<root>x</root>\0<root>";
  EXPECT_EQ("<userinfo>x</userinfo>", qel::fix_xml_string().userinfo(cut));
  // A null pointer counts as an empty reply and gives an empty string.
  EXPECT_EQ("", qel::fix_xml_string().userinfo(nullptr));
}

TEST(UserInfoReply, ReadsTheUserRecord) {
  // One call covers both steps: the top element is renamed from "root" to "userinfo", and the
  // bindings then parse the new text.
  const auto info = qel::read_userinfo_reply(user_reply("<status>success</status>" + user_data()));
  EXPECT_EQ("success", info->status());
  const auto& data = info->data();
  EXPECT_EQ("42", data.userid());
  EXPECT_EQ("小明 ming", data.username());  // UTF-8 as the reply holds it
  // "/root" inside an address is no end tag.
  EXPECT_EQ("http://img.example/root/head.jpg", data.headpic());
  EXPECT_EQ("1", data.categoryid());
  // The time is parsed into its parts: "2013-11-05T14:30:12" gives year 2013 and hour 14. The
  // counts become numbers as well, while userid and categoryid stay text.
  EXPECT_EQ(2013, data.updatetime().year());
  EXPECT_EQ(14u, data.updatetime().hours());
  EXPECT_EQ(3u, data.videocount());
  EXPECT_EQ(100u, data.viewcount());
  EXPECT_EQ(7u, data.subscriptioncount());
}

TEST(UserInfoReply, MembersMayComeInAnyOrder) {
  // Here the data comes before the status, and both must still be found.
  const auto info = qel::read_userinfo_reply(user_reply(user_data() + "<status>true</status>"));
  EXPECT_EQ("true", info->status());
  EXPECT_EQ("42", info->data().userid());
}

TEST(UserInfoReply, MissingMembersNameTheFirstOneMissing) {
  struct missing {
    std::string body;
    std::string expected;
  };
  // In the first row the data is in the reply, but the unknown "message" before it stops the
  // reading, so "data" is reported as missing. In the rows that leave out one field of the record,
  // the error names that field and not its parent.
  const missing cases[] = {
      // An element of another name ends the reading of its parent.
      {"<status>success</status><message>x</message>" + user_data(), "data"},
      {"<status>success</status>" + user_data("subscriptioncount"), "subscriptioncount"},
      {"<status>success</status>" + user_data("userid"), "userid"},
      {"<status>false</status>", "data"},
  };
  for (const missing& c : cases) {
    try {
      qel::read_userinfo_reply(user_reply(c.body));
      ADD_FAILURE() << "no error for " << c.body;
    } catch (const xml_schema::expected_element& e) {
      EXPECT_EQ(c.expected, e.name()) << c.body;
    }
  }
}

TEST(UserInfoReply, WrongRootOrMalformedReplyFails) {
  // The rename leaves an "error" element alone, so the bindings meet a top element they do not
  // expect. That is a different exception from the one for text that cannot be parsed.
  EXPECT_THROW(qel::read_userinfo_reply(declaration + "<error><status>false</status></error>"),
               xml_schema::unexpected_element);
  // The third reply is cut inside a tag: the declaration with its newline takes 39 bytes, "<root>"
  // 6, the status 24 and "<data>" 6, so 80 bytes end after "<user".
  for (const std::string& reply : {std::string(), std::string("{\"error\":1}"),
                                   user_reply("<status>success</status>" + user_data()).substr(0, 80)}) {
    EXPECT_THROW(qel::read_userinfo_reply(reply), xml_schema::parsing) << reply;
  }
}

// An XML version the parser's document refuses is a malformed reply too, not
// an error of another kind that no caller expects (found by fuzzing).
TEST(InfoReplies, UnknownXmlVersionIsAParsingError) {
  const std::string reply = "<?xml version=\"1.5\"?><root/>";
  EXPECT_THROW(qel::read_userinfo_reply(reply), xml_schema::parsing);
  EXPECT_THROW(qel::read_downvideoinfo_reply(reply), xml_schema::parsing);
}

TEST(UserInfoReply, ReadsNothingOutsideTheReply) {
  const boost::filesystem::path secret = qel_test::test_dir() / "secret.txt";
  qel_test::write_file(secret, "LEAK");
  // The entity stands in the status, so the file's text would come out through status() if the
  // parser fetched it.
  const std::string entity = declaration + "<!DOCTYPE root [<!ENTITY f SYSTEM \"file://" + secret.string() +
                             "\">]>" + "<root><status>&f;</status>" + user_data() + "</root>";
  const std::string external =
      declaration + "<!DOCTYPE root SYSTEM \"file://" + secret.string() + "\"><root/>";
  for (const std::string& reply : {entity, external}) {
    try {
      // A reply that is read must not hold the word. An exception from outside the xml_schema
      // family is not caught below and fails the test.
      EXPECT_EQ(std::string::npos, qel::read_userinfo_reply(reply)->status().find("LEAK"));
    } catch (const xml_schema::exception&) {
      // Refusing the reply is as good.
    }
  }
}

// The lists go inside an outer "videoList", which shares its name with one of the lists it can
// hold. That is why the tests reach the inner one through videoList().videoList().
std::string video_data(const std::string& lists) {
  return "<data><videoId>v1</videoId><title>晨光 morning</title><videoType>1</videoType><userId>7</userId>"
         "<userName>alice</userName><categoryId>12</categoryId><imagePath>http://img.example/v1.jpg</imagePath>"
         "<timeSpan>5000000000</timeSpan><uploadTime>2013-11-05T14:30:12</uploadTime>"
         "<description>d</description><tags>t</tags><videoList>" +
         lists + "</videoList></data>";
}

TEST(DownVideoInfoReply, ReadsTheVideoAndItsStreamLists) {
  const std::string hd = "<videoListHD>\n<item><url>http://s.example/hd/1</url><duration>300</duration></item>\n"
                         "<item><url>http://s.example/hd/2</url><duration> 12.5s</duration></item>\n</videoListHD>";
  const auto info =
      qel::read_downvideoinfo_reply(declaration + "<root><status>success</status>" + video_data(hd) + "</root>");
  const auto& data = info->data();
  EXPECT_EQ("v1", data.videoId());
  EXPECT_EQ("晨光 morning", data.title());
  EXPECT_EQ(1, data.videoType());
  EXPECT_EQ(12, data.categoryId());
  // The value is above 4294967295, the largest that 32 bits can hold, so a narrower field would
  // lose part of it.
  EXPECT_EQ(5000000000ull, data.timeSpan());
  const auto& lists = data.videoList();
  // Each list is optional, and one that the reply leaves out is reported as not present instead of
  // as an error.
  EXPECT_FALSE(lists.videoList().present());
  EXPECT_FALSE(lists.videoListSHD().present());
  // This has to be an ASSERT, because the lines below read through the optional and need it to
  // hold a list.
  ASSERT_TRUE(lists.videoListHD().present());
  const auto& items = lists.videoListHD()->item();
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ("http://s.example/hd/1", items[0].url());
  EXPECT_EQ("300", items[0].duration());
  EXPECT_EQ(" 12.5s", items[1].duration());  // kept as text
}

TEST(DownVideoInfoReply, EmptyListsArePresentWithoutItems) {
  // Both spellings of an empty element are used, the short tag and the pair of tags. Each must
  // count as present, unlike the HD list, which is left out.
  const auto info = qel::read_downvideoinfo_reply(declaration + "<root><status>success</status>" +
                                                  video_data("<videoList/><videoListSHD></videoListSHD>") +
                                                  "</root>");
  const auto& lists = info->data().videoList();
  ASSERT_TRUE(lists.videoList().present());
  EXPECT_TRUE(lists.videoList()->item().empty());
  ASSERT_TRUE(lists.videoListSHD().present());
  EXPECT_FALSE(lists.videoListHD().present());
}

TEST(DownVideoInfoReply, FailureReplyLacksData) {
  try {
    // A failure reply has a status but no data, so the reader throws instead of returning an
    // object. A caller learns of the failure through the exception and does not get to read the
    // status "false".
    qel::read_downvideoinfo_reply(declaration + "<root><status>false</status></root>");
    FAIL() << "no error";
  } catch (const xml_schema::expected_element& e) {
    EXPECT_EQ("data", e.name());
  }
}

}  // namespace
