// The player controller against the local site: the play list it writes
// (video.xml in the data folder, read back with the XML parser and compared
// element by element), what it tells the player, and what it keeps on failure.
#include "client/transfer/player_controler.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/transfer/player_wrapper.h"
#include "client/webapi/server.h"
#include "platform/folders/folders.h"
#include "platform/xmldom/document.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

// A player that records what it was asked.
class recording_player : public qel::player_wrapper {
 public:
  void load() override { calls.push_back("load"); }
  // Leaves no trace in calls, so the tests that compare calls exactly would not notice it.
  void no_operation() override {}
  void play() override { calls.push_back("play"); }
  void change_empty_video() override { calls.push_back("changeEmptyVideo"); }
  bool play_or_pause() override {
    calls.push_back("playOrPause");
    return true;
  }
  float get_volume() override { return volume; }
  void set_volume(float v) override {
    calls.push_back("setVolume");
    volume = v;
  }
  void replay_of_out_con() override { calls.push_back("replayOfOutCon"); }

  std::vector<std::string> calls;
  // The starting value matches no row of the volume test, so equality there shows that set_volume
  // reached this object.
  float volume = 0.25f;
};

// One chapter as written: url and duration.
struct chapter {
  std::string url;
  std::string duration;
};

// What a play list should hold; the flags and the video's duration are fixed.
struct play_list {
  // defaultStream is empty, "STD" or "HD" in the expectations below; an empty one is still
  // written, as an element without text.
  std::string videoId, defaultStream, imagePath;
  // Filled from the site's sd, hd and shd parts, in that order.
  std::vector<chapter> chapters, chapters2, chapters3;
  std::string inner_code, outer_code, podcastName, userIP, title;
};

// One part with url u and duration 5 under the name chapters gives
// "chapters{chapter{url=u;duration=5;};};". An empty list gives "chapters=;", the same text the
// document version yields for an element without child elements, so the two sides stay comparable.
std::string render(const std::string& name, const std::vector<chapter>& list) {
  if (list.empty()) return name + "=;";
  std::string out = name + "{";
  for (const chapter& c : list) out += "chapter{url=" + c.url + ";duration=" + c.duration + ";};";
  return out + "};";
}

// The canonical text of a play list: leaves and empty lists as name=text;
// lists with items in braces.
std::string render(const play_list& p) {
  // The order here is part of the check: the document version walks the children as they stand in
  // the file, so a moved, missing or extra element makes the texts differ. ack and relation must
  // be present though they are empty.
  return "video{ack=;videoId=" + p.videoId + ";isLive=false;isRtmp=false;duration=0;relation=;defaultStream=" +
         p.defaultStream + ";imagePath=" + p.imagePath + ";" + render("chapters", p.chapters) +
         render("chapters2", p.chapters2) + render("chapters3", p.chapters3) + "inner_code=" + p.inner_code +
         ";outer_code=" + p.outer_code + ";podcastName=" + p.podcastName + ";userIP=" + p.userIP +
         ";title=" + p.title + ";};";
}

// The same text read from a document.
std::string render(const xercesc::DOMElement* e) {
  // The handle takes a non-const node, hence the cast; just the name and text are read through it.
  const platform::xml::element handle(const_cast<xercesc::DOMElement*>(e));
  // Child elements, not text, decide what counts as a leaf. An element holding nothing or mere
  // text ends the recursion here as name=text.
  if (!e->getFirstElementChild()) return handle.name() + "=" + handle.text() + ";";
  std::string out = handle.name() + "{";
  for (const xercesc::DOMElement* c = e->getFirstElementChild(); c; c = c->getNextElementSibling()) out += render(c);
  return out + "};";
}

fs::path play_list_file() { return platform::to_path(qel::player_controler::play_list_file()); }

// video.xml as its canonical text; "" when it is missing or not XML.
std::string written() {
  // An expected text starts with "video{", so the "" returned for an unreadable file can't match
  // one and the comparison fails as it should.
  platform::xml::document document;
  if (document.load_file(play_list_file().string()) != platform::xml::load_result::loaded) return "";
  return render(document.root().node());
}

// Widens character by character, which is right for ASCII ids alone. Nothing but the id is set, so
// the titles the tests compare have to come from the site's answer.
qel::view::video entry(const std::string& id) {
  qel::view::video v;
  v.id = std::wstring(id.begin(), id.end());
  return v;
}

// The title mixes non-ASCII text with the id: it tells the videos apart and shows that the text
// survives the way from the reply into the file and back.
fakesite::video site_video(const std::string& id, std::vector<fakesite::stream_part> sd,
                           std::vector<fakesite::stream_part> hd, std::vector<fakesite::stream_part> shd) {
  fakesite::video v;
  v.uuid = id;
  v.title = "标题 " + id;
  v.username = "alice";
  v.image = id + ".jpg";
  v.sd = std::move(sd);
  v.hd = std::move(hd);
  v.shd = std::move(shd);
  return v;
}

class Player : public testing::Test {
 public:
  void SetUp() override {
    // The working folder changes first because urlconfig.xml is written by a relative name. The
    // server object is made once that file is in place, and the controller after the server whose
    // pointer it receives.
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    server.reset(new qel::server);
    controller.reset(new qel::player_controler(server.get()));
    controller->set_player(&player);
  }
  void TearDown() override {
    // The controller holds a plain pointer to the server and goes first. Resetting it here also
    // means it is gone before the fixture's members are destroyed, which happens in reverse order
    // and would take player away ahead of it.
    controller.reset();
    server.reset();
  }

  std::wstring play_info_url() const {
    const std::string url = api.url(fakesite::web_api::play_info_path);
    return std::wstring(url.begin(), url.end());
  }

  // The expected list of a site video as the local site describes it.
  play_list expected(const fakesite::video& v) const {
    // defaultStream stays empty; a test that expects another value sets it on the result.
    play_list p;
    p.videoId = v.uuid;
    p.imagePath = api.image_url(v.image);
    for (const auto& s : v.sd) p.chapters.push_back({s.url, s.duration});
    for (const auto& s : v.hd) p.chapters2.push_back({s.url, s.duration});
    for (const auto& s : v.shd) p.chapters3.push_back({s.url, s.duration});
    // These four values have to agree with what the local site puts in its reply for a video with
    // this uuid.
    p.inner_code = "in-" + v.uuid;
    p.outer_code = "out-" + v.uuid;
    p.podcastName = "7";
    p.userIP = "127.0.0.1";
    p.title = v.title;
    return p;
  }

  // Declared first and so destroyed last: the local site outlives the objects that send it
  // requests.
  fakesite::web_api api;
  std::unique_ptr<qel::server> server;
  std::unique_ptr<qel::player_controler> controller;
  recording_player player;
};

// The & in the second url has to be escaped in the play list; written raw it would make the file
// unparsable and written() would return "".
const std::vector<fakesite::stream_part> sd = {{"http://s/sd/0.mp4", "50"}, {"http://s/sd/1.mp4?a=1&b=2", "45"}};
const std::vector<fakesite::stream_part> hd = {{"http://s/hd/0.mp4", "95"}};
const std::vector<fakesite::stream_part> shd = {{"http://s/shd/0.mp4", "95"}};

TEST_F(Player, SiteVideosWriteEveryStreamListAndTheDefaultStream) {
  struct row {
    fakesite::video video;
    std::string default_stream;
  };
  // "STD" is expected where there is an shd list but no hd list, with or without sd. With hd
  // present, or with sd alone, the default stream stays empty.
  const std::vector<row> rows = {
      {site_video("only-sd", sd, {}, {}), ""},
      {site_video("sd-hd", sd, hd, {}), ""},
      {site_video("all", sd, hd, shd), ""},
      {site_video("shd-only", {}, {}, shd), "STD"},
      {site_video("sd-shd", sd, {}, shd), "STD"},
  };
  std::vector<fakesite::video> videos;
  for (const row& r : rows) videos.push_back(r.video);
  // The site knows all five videos at once, so a row gets the right list just when the posted id
  // selects it.
  api.set_videos(videos);

  for (const row& r : rows) {
    SCOPED_TRACE(r.video.uuid);
    // The controller plays its first entry, so without clear each later row would play "only-sd"
    // again.
    controller->clear();
    controller->add(entry(r.video.uuid));
    controller->play(play_info_url());
    play_list want = expected(r.video);
    want.defaultStream = r.default_stream;
    EXPECT_EQ(render(want), written());
    EXPECT_EQ(r.video.title, controller->current_item_text());
    EXPECT_EQ(r.video.title, controller->title());
  }
  // Together with the loop below this shows one play per row and no other recorded call.
  EXPECT_EQ(rows.size(), player.calls.size());
  for (const std::string& call : player.calls) EXPECT_EQ("play", call);
  // Index 0 is the first request, made for the first row, hence the id "only-sd".
  const std::string body = api.received(fakesite::web_api::play_info_path).at(0).body;
  EXPECT_EQ("only-sd", fakesite::form_value(body, "videoId"));
  EXPECT_EQ("1", fakesite::form_value(body, "showpath"));
}

// Each failure reaches the caller, and the list written before stays.
TEST_F(Player, FailuresKeepThePreviousPlayListAndPlayNothing) {
  api.set_videos({site_video("good", sd, {}, {}), site_video("empty", {}, {}, {})});
  controller->add(entry("good"));
  controller->play(play_info_url());
  const std::string before = qel_test::slurp(play_list_file());
  // An empty text here would let the last comparison pass without any list having been written.
  ASSERT_NE("", before);
  // Drops the play of the successful start, so the check at the end sees the failed attempts
  // alone.
  player.calls.clear();

  // Makes id the sole entry, plays it and turns the outcome into text: the error's kind, plus the
  // message for a data_error. Any other exception escapes and fails the test.
  const auto error_of = [&](const std::string& id, const std::wstring& url) -> std::string {
    controller->clear();
    controller->add(entry(id));
    try {
      controller->play(url);
    } catch (const qel::data_error& e) {
      return "data_error: " + qel::error_param(e)->message;
    } catch (const qel::io_error& e) {
      return "io_error";
    }
    return "no error";
  };
  EXPECT_EQ("data_error: 播放列表不存在", error_of("empty", play_info_url()));
  EXPECT_EQ("data_error: 播放列表不存在", error_of("unknown", play_info_url()));  // the site says false
  const std::string closed = "http://127.0.0.1:" + std::to_string(fakesite::closed_port()) + "/play";
  // The entry is the one that played before, so the unreachable port is the sole cause of the
  // failure.
  EXPECT_EQ("io_error", error_of("good", std::wstring(closed.begin(), closed.end())));

  // Replaces the site's answer with XML whose elements are never closed. It comes last because the
  // replacement holds for the rest of the test, and it yields a different message from a missing
  // play list.
  api.http().on("POST", fakesite::web_api::play_info_path, fakesite::reply::text("<root><status>success"));
  EXPECT_EQ("data_error: 视频节目不存在", error_of("good", play_info_url()));

  EXPECT_EQ(before, qel_test::slurp(play_list_file()));
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(Player, AFailedWriteKeepsTheOldListAndIsAnIoError) {
  api.set_videos({site_video("good", sd, {}, {})});
  controller->add(entry("good"));
  controller->play(play_info_url());
  const std::string before = qel_test::slurp(play_list_file());

  // The temporary beside the file cannot be made: a folder with content.
  fs::create_directories(fs::path(play_list_file().string() + ".tmp") / "in-the-way");
  try {
    // The entry added above is still in the list, so this repeats a play that has just succeeded;
    // the blocked temporary is the one difference.
    controller->play(play_info_url());
    ADD_FAILURE() << "no error";
  } catch (const qel::io_error& e) {
    EXPECT_EQ(0, qel::error_param(e)->code);
    EXPECT_NE("", qel::error_param(e)->message);
  }
  EXPECT_EQ(before, qel_test::slurp(play_list_file()));
  // The single call belongs to the first play; the failed one must not reach the player.
  EXPECT_EQ(std::vector<std::string>{"play"}, player.calls);
}

TEST_F(Player, AnEmptyListWritesNothingAndPlaysNothing) {
  EXPECT_FALSE(controller->play_item(play_info_url()));
  controller->play(play_info_url());
  EXPECT_FALSE(fs::exists(play_list_file()));
  EXPECT_TRUE(player.calls.empty());
  // The empty list is noticed before the site is asked, not after a reply.
  EXPECT_EQ(0u, api.received(fakesite::web_api::play_info_path).size());
}

TEST_F(Player, PlayItemTellsWhetherMoreEntriesFollowAndAlwaysPlaysTheFirst) {
  api.set_videos({site_video("a", sd, {}, {}), site_video("b", {}, hd, {})});
  controller->add(entry("a"));
  // False does not mean failure here: the entry is handled, but none follows it. With "b" added
  // the same call returns true, and the title is still that of "a".
  EXPECT_FALSE(controller->play_item(play_info_url()));
  controller->add(entry("b"));
  EXPECT_TRUE(controller->play_item(play_info_url()));
  EXPECT_EQ("标题 a", controller->title());
  EXPECT_TRUE(player.calls.empty()) << "play_item does not play";

  // After clear the newly added entry is the one played.
  controller->clear();
  controller->add(entry("b"));
  controller->play(play_info_url());
  // "b" has an hd list alone, and its default stream stays empty.
  EXPECT_EQ(render(expected(site_video("b", {}, hd, {}))), written());
  EXPECT_EQ("标题 b", controller->current_item_text());
  EXPECT_EQ(std::vector<std::string>{"play"}, player.calls);
}

// Files get the durations 1000, 1001, 1002 and so on, so a swapped pair would show. The folder's &
// and the title's angle brackets need escaping in the play list.
qel::download_xml::downloaded finished(const std::string& quality, const std::vector<std::string>& files) {
  qel::download_xml::downloaded item("/home/ann/Videos/晨光 & co", "mp4", quality, 1000, "晨光 <1>", 3, "v1");
  int duration = 1000;
  for (const std::string& name : files) item.files().push_back(qel::download_xml::files(name, duration++));
  return item;
}

TEST_F(Player, FinishedDownloadsPlayFromTheirFilesByQuality) {
  struct row {
    std::string quality;
    bool standard;
  };
  // Two names count as standard quality; any other row, the empty name included, is expected as
  // "HD".
  const std::vector<row> rows = {{"高清", false}, {"超清", false}, {"标清", true}, {"STR_SD", true}, {"", false}};
  const std::vector<std::string> files = {"a.mp4", "b.mp4", "c.mp4"};
  for (const row& r : rows) {
    SCOPED_TRACE(r.quality);
    // No clear is needed between rows: each call replaces the list and title of the one before.
    controller->play_local(finished(r.quality, files));
    std::vector<chapter> chapters;
    int duration = 1000;
    for (const std::string& name : files)
      chapters.push_back({"/home/ann/Videos/晨光 & co/" + name, std::to_string(duration++)});
    play_list want;
    want.title = "晨光 <1>";
    // Unlike a site video, a finished download names its default stream in either case. The
    // conditional below picks which list receives the chapters; the other two stay empty.
    want.defaultStream = r.standard ? "STD" : "HD";
    (r.standard ? want.chapters : want.chapters2) = chapters;
    EXPECT_EQ(render(want), written());
    EXPECT_EQ("晨光 <1>", controller->current_item_text());
  }
  EXPECT_EQ(rows.size(), player.calls.size());
  EXPECT_EQ(0u, api.received(fakesite::web_api::play_info_path).size());
}

TEST_F(Player, VolumeMarksMutedBelowTheThresholdAndReachesThePlayer) {
  struct row {
    float volume;
    bool muted;
  };
  // 0.0001f widened to double lies just below 0.0001.
  const std::vector<row> rows = {{0.5f, false}, {0.0f, true}, {0.01f, false}, {0.00005f, true}, {0.0001f, true},
                                 {0.00011f, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.volume);
    controller->set_volume(r.volume);
    EXPECT_EQ(r.muted, controller->is_muted());
    // A muted volume is passed on unchanged: 0.00005f arrives as it is, not rounded down to 0.
    EXPECT_EQ(r.volume, player.volume);
    EXPECT_EQ(r.volume, controller->get_volume());
  }
}

TEST_F(Player, RequestsPassToThePlayerAndMarksAreKept) {
  EXPECT_FALSE(controller->is_playing());
  controller->set_playing(true);
  EXPECT_TRUE(controller->is_playing());
  EXPECT_TRUE(controller->play_or_pause());
  controller->replay_of_out_con();
  controller->change_empty_video();
  EXPECT_EQ((std::vector<std::string>{"playOrPause", "replayOfOutCon", "changeEmptyVideo"}), player.calls);

  // Without a player nothing is reached and nothing breaks.
  controller->set_player(nullptr);
  // The next line reads 0 and not 0.5, so the volume is the player's own and the controller keeps
  // no copy to answer with.
  controller->set_volume(0.5f);
  EXPECT_EQ(0.0f, controller->get_volume());
  EXPECT_TRUE(controller->play_or_pause());
}

}  // namespace
