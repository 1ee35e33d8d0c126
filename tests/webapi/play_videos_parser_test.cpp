// The play-information reply read into the video's fields and stream lists.
#include "client/webapi/play_videos_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Both arguments are pasted in as they are. The duration is a string so that a test can pass
// something that is not a number, such as "n/a".
std::string stream_item(const std::string& url, const std::string& duration) {
  return "<item><url>" + url + "</url><duration>" + duration + "</duration></item>";
}

// The two parts last 300 and 125, which add up to the 425 given as timeSpan in the fields below.
// As with the albums, line feeds put text nodes between the items.
const std::string two_standard = "<videoList>\n" + stream_item("http://s.example/sd/1", "300") + "\n" +
                                 stream_item("http://s.example/sd/2", "125") + "\n</videoList>";

// The flags use the different accepted spellings, "true", "success" and "TRUE", next to one
// "false". No stream list is included, so that each test can append the lists it needs.
const std::string fields =
    "<videoId>v1</videoId><title>晨光 morning</title><imagePath>http://img.example/v1.jpg</imagePath>"
    "<timeSpan>425</timeSpan><uploadTime>2013-11-05 14:30:12</uploadTime><userId>7</userId>"
    "<videoDetailInfo>描述</videoDetailInfo><videoTags>a b</videoTags><inner_code>in-v1</inner_code>"
    "<outer_code>out-v1</outer_code><categoryId>12</categoryId><displayOrder>3</displayOrder>"
    "<downloadURL>http://d.example/v1</downloadURL><isthreedmode> True </isthreedmode>"
    "<playCount>1,234</playCount><commentCount>5</commentCount><isRated>true</isRated><isDigged>false</isDigged>"
    "<upCount>9</upCount><downCount>1</downCount><rateCount>4</rateCount><rate>80</rate>"
    "<hasPriority>2</hasPriority><relation>r</relation><isFavorited>success</isFavorited>"
    "<headPic>http://img.example/head.jpg</headPic><userName>alice</userName><userVideo>http://u/7</userVideo>"
    "<ip>127.0.0.1</ip><watchUserId>8</watchUserId><isLogin>TRUE</isLogin>";

// The status stands directly under the root, while the fields and stream lists sit one level
// deeper, inside the single item of the data element.
std::string play_reply(const std::string& status, const std::string& item_body) {
  return declaration + "<root><status>" + status + "</status><data><item>" + item_body + "</item></data></root>";
}

TEST(PlayVideosParser, ReadsEveryFieldAndTheStandardList) {
  const qel::play_videos_parser reply(play_reply("success", fields + two_standard));
  EXPECT_TRUE(reply.status);
  EXPECT_EQ(L"v1", reply.videoId);
  EXPECT_EQ(L"晨光 morning", reply.title);
  EXPECT_EQ(L"http://img.example/v1.jpg", reply.imagePath);
  EXPECT_EQ(425, reply.timeSpan);
  EXPECT_EQ(L"2013-11-05 14:30:12", reply.uploadTime);
  EXPECT_EQ(L"7", reply.userId);
  EXPECT_EQ(L"描述", reply.videoDetailInfo);
  EXPECT_EQ(L"a b", reply.videoTags);
  EXPECT_EQ(L"in-v1", reply.inner_code);
  EXPECT_EQ(L"out-v1", reply.outer_code);
  EXPECT_EQ(12, reply.categoryId);
  EXPECT_EQ(3, reply.displayOrder);
  EXPECT_EQ(L"http://d.example/v1", reply.downloadURL);
  // The spaces around the value are kept as well, so code that compares this member has to allow
  // for them.
  EXPECT_EQ(L" True ", reply.isthreedmode);  // text, never a flag
  EXPECT_EQ(5, reply.commentCount);
  // The flags accept the same texts as the status: "true" here, "success" for isFavorited and
  // "TRUE" for isLogin.
  EXPECT_TRUE(reply.isRated);
  EXPECT_FALSE(reply.isDigged);
  EXPECT_EQ(9, reply.upCount);
  EXPECT_EQ(1, reply.downCount);
  EXPECT_EQ(4, reply.rateCount);
  EXPECT_EQ(80, reply.rate);
  EXPECT_EQ(2, reply.hasPriority);
  EXPECT_EQ(L"r", reply.relation);
  EXPECT_TRUE(reply.isFavorited);
  EXPECT_EQ(L"http://img.example/head.jpg", reply.headPic);
  EXPECT_EQ(L"alice", reply.userName);
  EXPECT_EQ(L"http://u/7", reply.userVideo);
  EXPECT_EQ(L"127.0.0.1", reply.ip);
  EXPECT_EQ(L"8", reply.watchUserId);
  EXPECT_TRUE(reply.isLogin);

  ASSERT_EQ(2u, reply.videoList.size());
  EXPECT_EQ(L"http://s.example/sd/1", reply.videoList.front()->url);
  EXPECT_EQ(300, reply.videoList.front()->duration);
  EXPECT_EQ(L"http://s.example/sd/2", reply.videoList.back()->url);
  EXPECT_EQ(125, reply.videoList.back()->duration);
  EXPECT_TRUE(reply.videoListHD.empty());
  EXPECT_TRUE(reply.videoListSHD.empty());
}

// The lists come in the reverse of the usual order and their names share the prefix videoList.
// Each must be found by its full name; a match by position or by prefix would put the "shd" stream
// into the standard list.
TEST(PlayVideosParser, EachListFillsItsOwnQuality) {
  const std::string lists = "<videoListSHD>" + stream_item("shd", "1") + "</videoListSHD>" +
                            "<videoListHD>" + stream_item("hd1", "2") + stream_item("hd2", "3") + "</videoListHD>" +
                            "<videoList></videoList>";
  const qel::play_videos_parser reply(play_reply("true", lists));
  ASSERT_EQ(1u, reply.videoListSHD.size());
  EXPECT_EQ(L"shd", reply.videoListSHD.front()->url);
  ASSERT_EQ(2u, reply.videoListHD.size());
  EXPECT_EQ(L"hd2", reply.videoListHD.back()->url);
  EXPECT_TRUE(reply.videoList.empty());  // present but empty
}

// The accepted texts are "success", "true" and "TRUE", with no general disregard of case: "True",
// "tRUE" and "Success" are all false.
TEST(PlayVideosParser, OnlyExactSuccessTextsAreTrue) {
  struct status_case {
    const char* text;
    bool expected;
  };
  const status_case cases[] = {{"success", true}, {"true", true},    {"TRUE", true},   {"True", false},
                               {"tRUE", false},   {"Success", false}, {"false", false}, {"", false}};
  for (const status_case& c : cases) {
    const qel::play_videos_parser reply(play_reply(c.text, fields + two_standard));
    EXPECT_EQ(c.expected, reply.status) << c.text;
    // The reply has the same full body in each round, so 2 streams or none depends on the status
    // alone. The same holds for the 425 and for isLogin, whose text "TRUE" would otherwise be
    // true.
    EXPECT_EQ(c.expected ? 2u : 0u, reply.videoList.size()) << c.text;
    // With a false status nothing else is read.
    EXPECT_EQ(c.expected ? L"v1" : L"", reply.videoId) << c.text;
    EXPECT_EQ(c.expected ? 425 : 0, reply.timeSpan) << c.text;
    EXPECT_EQ(c.expected, reply.isLogin) << c.text;
  }
}

// A duration that cannot be read does not drop the stream. The item stays in the list with its
// address and a duration of 0, so users of the list must expect zero lengths.
TEST(PlayVideosParser, NumbersThatAreNoNumbersStayZero) {
  const qel::play_videos_parser reply(play_reply(
      "success", "<timeSpan>abc</timeSpan><videoList>" + stream_item("u", "n/a") + "</videoList>"));
  EXPECT_EQ(0, reply.timeSpan);
  ASSERT_EQ(1u, reply.videoList.size());
  EXPECT_EQ(L"u", reply.videoList.front()->url);
  EXPECT_EQ(0, reply.videoList.front()->duration);
}

// The last two replies have a good status but nothing to read from, so a true status does not
// promise a video id or any streams. Callers have to check the lists themselves.
TEST(PlayVideosParser, BadOrIncompleteRepliesGiveEmptyLists) {
  const std::string cases[] = {
      "",
      "not xml at all",
      "{\"status\":\"success\"}",
      declaration + "<root><status>success</status></root>",                    // no data
      declaration + "<root><status>success</status><data></data></root>",       // no item
  };
  for (const std::string& reply : cases) {
    const qel::play_videos_parser parsed(reply);
    EXPECT_TRUE(parsed.videoList.empty()) << reply;
    EXPECT_TRUE(parsed.videoListHD.empty()) << reply;
    EXPECT_TRUE(parsed.videoListSHD.empty()) << reply;
    EXPECT_TRUE(parsed.videoId.empty()) << reply;
    EXPECT_EQ(0, parsed.timeSpan) << reply;
    EXPECT_FALSE(parsed.isLogin) << reply;
  }
  // A reply cut short before its lists keeps what came before the cut.
  const qel::play_videos_parser cut(play_reply("success", fields + two_standard).substr(0, declaration.size() + 60));
  // The 60 bytes kept after the declaration end inside the closing tag of videoId: 42 go to the
  // opening tags and the status, 11 to the videoId tag with its text, and 7 to "</video". The text
  // "v1" was complete by then, so it survives.
  EXPECT_EQ(L"v1", cut.videoId);
  EXPECT_TRUE(cut.videoList.empty());
}

}  // namespace
