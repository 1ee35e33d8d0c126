// The demo site seen through the client's own web-API client: the catalogue
// lists with its pictures, and a clip comes down whole.
#include "tests/demo/demo_site.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/core/text.h"
#include "client/records/video.h"
#include "client/webapi/http_session.h"
#include "client/webapi/server.h"
#include "platform/folders/folders.h"
#include "platform/winhttp/winhttp.h"
#include "tests/support/recording_view.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

namespace fs = boost::filesystem;
using qel_test::view_call;

// Runs the client's server object against a demo site of its own. Each test calls start() first
// and then creates the controllers it needs, since they take the server's pointer.
class DemoSite : public ::testing::Test {
 protected:
  void start(std::vector<demo::clip> clips = {}) {
    site = std::make_unique<demo::site>(std::move(clips));
    // The directory changes first, so the relative urlconfig.xml lands in the fresh folder. The
    // server is created last, when the table and the trusted authority are in place.
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", site->urlconfig());
    platform::winhttp::set_trusted_certificates(fakesite::ca_file());
    server = std::make_unique<qel::server>();
  }
  // Googletest calls this even after a failed ASSERT has left the test body, so the server goes
  // while its controllers and views still exist.
  void TearDown() override { server.reset(); }

  // Keeps the recorded item calls of one kind, in their order. The tests below pass 0 for the
  // video view and 2 for the album view.
  static std::vector<view_call> items(const qel_test::recording_view& v, int kind) {
    std::vector<view_call> out;
    for (const view_call& c : v.calls()) {
      if (c.what == view_call::item && c.kind == kind) out.push_back(c);
    }
    return out;
  }

  std::unique_ptr<demo::site> site;
  qel_test::recording_view videos_view;
  qel_test::recording_view albums_view;
  // The controllers outlive the server, whose request thread calls them.
  std::unique_ptr<qel::newest_recommand_controler> videos;
  std::unique_ptr<qel::hot_album_controler> albums;
  // Declared last, so it would also be the first member destroyed.
  std::unique_ptr<qel::server> server;
};

TEST_F(DemoSite, TheClientListsTheCatalogueWithItsPictures) {
  start();
  videos = std::make_unique<qel::newest_recommand_controler>(server.get(), &videos_view);
  albums = std::make_unique<qel::hot_album_controler>(server.get(), &albums_view);
  ASSERT_TRUE(videos->query_newest());
  ASSERT_TRUE(albums->query_hot_albums());
  // The answers arrive on another thread, so the test waits for the recorded calls. The count must
  // be exactly 20, one page, although the site holds 60 videos.
  ASSERT_TRUE(videos_view.wait_for([](const std::vector<view_call>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const view_call& c) { return c.what == view_call::item; }) == 20;
  }));
  ASSERT_TRUE(albums_view.wait_for([](const std::vector<view_call>& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const view_call& c) { return c.what == view_call::item; }) == 3;
  }));

  // Sets drop duplicates, so a repeated title or picture leaves fewer than 20 entries and fails
  // the size checks below.
  std::set<std::string> titles;
  std::set<std::string> pictures;
  for (const view_call& c : items(videos_view, 0)) {
    titles.insert(qel::wide_to_utf8(c.records.at(0)->title));
    // The record's image is the path of a local file, so reading it shows that the picture was
    // fetched and stored.
    const std::string bytes = qel_test::slurp(platform::to_path(c.records.at(0)->image));
    // Stops here on a missing or tiny file, before its first bytes are compared.
    ASSERT_GT(bytes.size(), 200u);
    EXPECT_EQ(std::string("\xFF\xD8\xFF", 3), bytes.substr(0, 3)) << "a JPEG picture";
    pictures.insert(bytes);
  }
  EXPECT_EQ(20u, titles.size()) << "the first page of the site's 20";
  EXPECT_EQ(20u, pictures.size()) << "each video has a picture of its own";
  // The user's own videos reach a third page, some in review and some rejected.
  auto with_status = [&](const char* status) {
    return std::count_if(site->videos().begin(), site->videos().end(),
                         [&](const fakesite::video& v) { return v.approvestatus == status; });
  };
  // Of the 60 videos, numbers 4 and 5 in each dozen are "none" and "rejected", which leaves 50
  // "pass" and five of each other status.
  EXPECT_GE(with_status("pass"), 45);
  EXPECT_GT(with_status("none"), 0);
  EXPECT_GT(with_status("rejected"), 0);
  // First-round titles have no number added, so the plain title is found once.
  EXPECT_EQ(1u, titles.count("晨光中的西湖"));
  std::set<std::string> album_names;
  for (const view_call& c : items(albums_view, 2)) album_names.insert(qel::wide_to_utf8(c.records.at(0)->title));
  EXPECT_EQ(3u, album_names.size());
  for (const auto& a : site->albums()) EXPECT_EQ(4u, a.videos.size());
}

// The media maker's clips when the build has them, else bytes in their place.
std::vector<demo::clip> clips() {
#ifdef QEL_TEST_CLIPS
  const fs::path folder(QEL_TEST_CLIPS);
  return {{"h264_aac.mp4", qel_test::slurp(folder / "h264_aac.mp4")},
          {"vp8_vorbis.webm", qel_test::slurp(folder / "vp8_vorbis.webm")}};
#else
  // The names match those of the real clips, so the tests work the same way in both builds. The
  // two lengths differ, so a mix-up of the clips shows.
  return {{"h264_aac.mp4", fakesite::pattern(300000)}, {"vp8_vorbis.webm", fakesite::pattern(1000)}};
#endif
}

TEST_F(DemoSite, AClipOfAVideoComesDownWhole) {
  const std::vector<demo::clip> served = clips();
  // start() takes its argument by value, so served keeps the bytes for the comparison below.
  start(served);
  // The loop below relies on two clips: video i then has clip i as its part, for i = 0 and 1.
  ASSERT_EQ(2u, site->clip_urls().size());
  boost::shared_ptr<qel::http_session> http = qel::create_http_session();
  for (std::size_t i = 0; i < 2; ++i) {
    // Videos take the clips in turn.
    const fakesite::video& v = site->videos().at(i);
    ASSERT_FALSE(v.hd.empty());
    const fs::path local = fs::current_path() / ("clip" + std::to_string(i));
    // Nothing is checked on the call itself; comparing the stored file with the served bytes shows
    // a failed or short download.
    http->get_file(qel::utf8_to_wide(v.hd[0].url), local.wstring());
    EXPECT_EQ(served[i].bytes, qel_test::slurp(local)) << served[i].name;
  }
#ifdef QEL_TEST_CLIPS
  // Only real clips have these signatures: an MP4 file has "ftyp" after a four-byte size, and a
  // WebM file starts with the EBML header's id.
  EXPECT_EQ("ftyp", served[0].bytes.substr(4, 4));
  EXPECT_EQ(std::string("\x1A\x45\xDF\xA3", 4), served[1].bytes.substr(0, 4));
#endif
  for (const auto& v : site->videos()) {
    ASSERT_FALSE(v.sd.empty());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(0u, v.sd[0].url.rfind("http://127.0.0.1:", 0)) << "nothing beyond 127.0.0.1";
  }
}

// The client asks the web-API host for a video's download address, by its
// page address, and its uploads go there too: the transfer site answers.
TEST_F(DemoSite, TheWebApiHostAnswersTheTransferPaths) {
  // Clips are needed here: without them the videos have no hd part and the transfer site knows no
  // streams.
  start(clips());
  boost::shared_ptr<qel::http_session> http = qel::create_http_session();
  const fakesite::video& v = site->videos().at(0);
  const std::string host = site->api().api_host();
  const fs::path reply = fs::current_path() / "address.xml";
  // The page address travels inside the query, so its "://" and "/" are written as escapes. It has
  // the same form as the links the site builds for its topics.
  http->get_file(qel::utf8_to_wide("http://" + host + "/video/getvideoaddress?format=xml&url=http%3A%2F%2F" + host +
                                   "%2Fv-" + v.uuid + ".html"),
                 reply.wstring());
  const std::string text = qel_test::slurp(reply);
  // The URL and the title were both registered with the transfer site, so finding them shows that
  // the web-API host passed the request on.
  EXPECT_NE(std::string::npos, text.find(v.hd[0].url)) << text;
  EXPECT_NE(std::string::npos, text.find(v.title)) << text;

  const fs::path check = fs::current_path() / "check.xml";
  // Covers the first step of an upload, a GET that asks about a checksum; the POST paths are not
  // exercised here.
  http->get_file(qel::utf8_to_wide("http://" + host + "/video/checkVideo?md5=0123&format=xml"), check.wstring());
  EXPECT_NE(std::string::npos, qel_test::slurp(check).find("NecessaryUpload")) << qel_test::slurp(check);
}

}  // namespace
