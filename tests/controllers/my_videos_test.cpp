// The my-videos controller against the local site: the three lists, their
// pictures, and the change and deletion of a video over TLS.
#include "client/controllers/my_videos_controler.h"

#include "client/controllers/user.h"
#include "tests/controllers/content_site.h"
#include "tests/support/client_checks.h"

namespace {

using fakesite::web_api;
using qel_test::view_call;

// These kinds are used both to ask for a list and to recognise the view calls that answer it.
const int all = 8;
const int pending = 9;
const int rejected = 10;

// `user` is declared before `controller` so that it is already built when its address is passed
// on.
class MyVideos : public qel_test::content_site {
 protected:
  MyVideos() : user(server.get()) { as_signed_in(user); }

  // The record of a video as the all-videos list showed it.
  boost::shared_ptr<const qel::view::up_video> shown(const std::string& id) {
    // Null when no list has shown the id, so tests that dereference the result call list_all()
    // first.
    for (const view_call& list : calls_of(view, view_call::list, all))
      for (std::size_t i = 0; i < list.records.size(); ++i)
        if (list.records[i]->id == wide(id)) return list.as<qel::view::up_video>(i);
    return nullptr;
  }

  // Lists all videos and waits for them.
  void list_all() {
    controller.query_my_videos(user, all);
    // A failed ASSERT leaves only this helper and the test goes on. It waits for the list, not for
    // the pictures.
    ASSERT_TRUE(wait_calls(view, view_call::list, all, 1));
  }

  qel::user user;
  qel::my_videos_controler& controller = make<qel::my_videos_controler>(server.get(), &view, &user);
};

TEST_F(MyVideos, TheThreeListsAndThePicturesOfAllVideos) {
  controller.query_my_videos(user, pending);
  controller.query_my_videos(user, rejected);
  controller.query_my_videos(user, 7);  // no such list
  // Requests run in order, so once the rejected list is in, the pending list asked for before it
  // is in too.
  ASSERT_TRUE(wait_calls(view, view_call::list, rejected, 1));
  EXPECT_TRUE(api.received("/images/v2.png").empty());  // waiting videos fetch no picture
  list_all();
  ASSERT_TRUE(wait_calls(view, view_call::item, all, 3));

  // Four queries but three requests: the unknown kind 7 sends nothing.
  EXPECT_EQ(3u, bodies(web_api::my_videos_path).size());
  // at() throws if the list is missing, which fails the test instead of reading past the end.
  const auto waiting = calls_of(view, view_call::list, pending).at(0);
  ASSERT_EQ(1u, waiting.records.size());
  EXPECT_EQ(L"v2", waiting.records[0]->id);
  EXPECT_EQ(L"v3", calls_of(view, view_call::list, rejected).at(0).records.at(0)->id);

  const auto v1 = shown("v1");
  ASSERT_TRUE(v1);
  EXPECT_EQ(L"晨光 morning", v1->title);
  EXPECT_EQ(L"first video", v1->description);
  EXPECT_EQ(L"morning", v1->tags);
  EXPECT_EQ(L"2013-11-05 14:30:12", v1->uploadtime);
  EXPECT_EQ(1, v1->categoryid);
  EXPECT_EQ(L"public", v1->privacy);
  EXPECT_EQ(1, v1->isoriginal);
  EXPECT_EQ(95u, v1->timespan);
  expect_own_pictures(view, all, all);
  // v2 is in both the pending list and the full one, but only the full list fetches its picture,
  // hence a single request.
  EXPECT_EQ(1u, api.received("/images/v2.png").size());
  EXPECT_NE(std::string::npos,
            qel::wide_to_utf8(calls_of(view, view_call::item, all)[0].records[0]->image).find("/myvideo/"));
}

TEST_F(MyVideos, ClearCacheStartsTheListsAgain) {
  list_all();
  controller.query_my_videos(user, all);  // one page only: nothing more
  controller.clear_cache();
  controller.query_my_videos(user, all);
  ASSERT_TRUE(wait_calls(view, view_call::list, all, 2));
  // Of the three queries, the middle one found no further page and sent nothing; the one after
  // clear_cache() starts at page 1 again.
  EXPECT_EQ((std::vector<std::string>{"1", "1"}), pages_asked(web_api::my_videos_path));
}

TEST_F(MyVideos, AChangeSendsTheRecordsOwnValues) {
  list_all();
  // The shown record is const and shared with the recorded calls, so the edit is made on a copy.
  qel::view::up_video edited = *shown("v1");
  edited.title = L"a&b";
  edited.description = L"雨 rain";
  qel::view::up_video bare;
  bare.id = L"v2";
  bare.title = L"t";
  bare.privacy = L"everyone&x=1";  // not one of the editor's values
  bare.isoriginal = 0;

  EXPECT_TRUE(controller.update_video(edited));
  EXPECT_TRUE(controller.update_video(bare));
  const std::vector<std::string> sent = bodies(web_api::update_video_path);
  ASSERT_EQ(2u, sent.size());
  // Values are form-encoded as UTF-8: & becomes %26, 雨 becomes %e9%9b%a8 in lower-case hex, and a
  // space becomes +. Without this, the & in the title would start a new field.
  EXPECT_EQ("client_id=9719575656&format=xml&title=a%26b&access_token=token-0123456789"
            "&description=%e9%9b%a8+rain&category_id=1&tags=morning&uuid=v1&user_id=123"
            "&privacy_setting=public&is_original=1",
            sent[0]);
  // What the record leaves unset goes out as category 105 and tags "mytags", while an empty
  // description is sent empty. The unknown privacy value is replaced by "public", so its "&x=1"
  // never reaches the body.
  EXPECT_EQ("client_id=9719575656&format=xml&title=t&access_token=token-0123456789&description="
            "&category_id=105&tags=mytags&uuid=v2&user_id=123&privacy_setting=public&is_original=0",
            sent[1]);
  EXPECT_TRUE(api.https().requests().back().tls);

  // The controller was given a pointer to this user and takes the token at each call, so the
  // change affects the next request.
  user.access_token = L"stale";  // the site answers "unsuccessful"
  EXPECT_FALSE(controller.update_video(edited));
}

TEST_F(MyVideos, OnlyASuccessfulDeletionRemovesTheRow) {
  list_all();
  controller.delete_video(*shown("v1"));
  qel::view::up_video unknown;
  unknown.id = L"gone";
  // The site does not know this id and reports no success: the view gets no removal, and the reply
  // goes to the log.
  controller.delete_video(unknown);

  const auto removals = calls_of(view, view_call::removal, 0);
  ASSERT_EQ(1u, removals.size());
  EXPECT_EQ(L"v1", removals[0].removed_id);
  EXPECT_EQ("client_id=9719575656&action=uploadVideoComplete&format=xml&uuid=v1&access_token=token-0123456789",
            bodies(web_api::delete_video_path).at(0));
  // The log entry holds the site's whole reply after the message, line break included.
  EXPECT_NE(std::string::npos, qel_test::client_log().find(
                                   "my_videos_controler::delete_video--->视频删除出错,原因\n<?xml version=\"1.0\" "
                                   "encoding=\"utf-8\"?>\n<root><status>unsuccessful</status></root>"));
}

TEST_F(MyVideos, SuccessIsTheStatusOrTheWordInAReplyWithoutOne) {
  // A status decides alone when there is one: "unsuccessful" fails although it contains
  // "successful", and "TRUE" passes in capitals despite the note. Only a reply without a status is
  // searched for the word, so "unsuccessfully" counts as success there.
  const struct {
    const char* reply;
    bool removed;
  } cases[] = {
      {"<root><status>unsuccessful</status></root>", false},
      {"<root><status>TRUE</status><note>failed</note></root>", true},
      {"<status>unsuccessful</status>", false},
      {"deleted: unsuccessfully", true},  // no status: the word anywhere
      {"<root><result>ok</result></root>", false},
  };
  qel::view::up_video video;
  video.id = L"v1";
  for (const auto& c : cases) {
    api.https().on("POST", web_api::delete_video_path, fakesite::reply::text(c.reply));
    // The view keeps its calls from earlier rounds, so each case looks at the growth in removals:
    // one more on success, none otherwise.
    const std::size_t before = calls_of(view, view_call::removal, 0).size();
    controller.delete_video(video);
    EXPECT_EQ(c.removed ? before + 1 : before, calls_of(view, view_call::removal, 0).size()) << c.reply;
  }
}

TEST_F(MyVideos, AFailedDeletionStopsTheRest) {
  list_all();
  api.https().on("POST", web_api::delete_video_path, fakesite::reply::hang_up());
  const std::vector<boost::shared_ptr<const qel::view::up_video>> chosen = {shown("v1"), shown("v2")};
  const auto failure = qel_test::thrown_io_error([&] { controller.delete_videos(chosen); });
  // A connection dropped after the request gives 12030; one that is refused outright gives 12029,
  // as the next test shows.
  EXPECT_EQ(12030, failure.first);
  // Two videos were chosen but one request went out: the exception from v1 leaves the loop before
  // v2 is tried.
  EXPECT_EQ(1u, api.received(web_api::delete_video_path).size());
  EXPECT_TRUE(calls_of(view, view_call::removal, 0).empty());
}

TEST_F(MyVideos, ARefusedConnectionReachesTheCaller) {
  host_refuses("signinhost");
  qel::view::up_video video;
  video.id = L"v1";
  const std::vector<boost::shared_ptr<const qel::view::up_video>> chosen = {
      boost::make_shared<const qel::view::up_video>(video), boost::make_shared<const qel::view::up_video>(video)};
  EXPECT_EQ(12029, qel_test::thrown_io_error([&] { controller.delete_videos(chosen); }).first);
  EXPECT_EQ(12029, qel_test::thrown_io_error([&] { controller.update_video(video); }).first);
  // Failures of changes and deletions are thrown to the caller and not reported to the view,
  // unlike failures of the lists.
  EXPECT_TRUE(view.calls().empty());
}

TEST_F(MyVideos, DeletingSeveralGivesTheirNumber) {
  list_all();
  const std::vector<boost::shared_ptr<const qel::view::up_video>> chosen = {shown("v1"), nullptr, shown("v3")};
  // The result is the number of entries passed in, the null one included: 3 here, though only v1
  // and v3 are deleted.
  EXPECT_EQ(3u, controller.delete_videos(chosen));
  const auto removals = calls_of(view, view_call::removal, 0);
  ASSERT_EQ(2u, removals.size());
  EXPECT_EQ(L"v3", removals[1].removed_id);
}

TEST_F(MyVideos, AFailedListReachesTheView) {
  api.http().on("POST", web_api::my_videos_path, fakesite::reply::hang_up());
  controller.query_my_videos(user, all);
  // The list is fetched on the server's thread, so its failure cannot be thrown to the caller and
  // comes as an error call on the view.
  ASSERT_TRUE(wait_calls(view, view_call::error, 0, 1));
  EXPECT_TRUE(calls_of(view, view_call::error, 0)[0].io_error);
}

}  // namespace
