// The player object and the volume bar over a scripted movie host: what the
// player page is told, in the host's request form, before and after it has
// started; how replies are read; what the slider shows.
#include "client/ui/player.h"

#include "client/core/files.h"
#include "client/transfer/player_controler.h"
#include "client/ui/volume_bar.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "tests/fakesite/web_api.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using step = platform::movie::fake_movie_host::step;

// The arguments go in as they are, so a caller must pass them already tagged and escaped, as in
// "<string>x&amp;</string>".
std::string invoke(const std::string& name, const std::string& arguments = "") {
  return "<invoke name=\"" + name + "\"><arguments>" + arguments + "</arguments></invoke>";
}

// Each test starts with a loaded player that has not played yet, in a fresh current folder,
// because the movie path is built from that folder. The host is declared before the player and so
// is destroyed after it, which keeps the attached pointer valid for the player's whole life.
class PlayerObject : public testing::Test {
 public:
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    player.attach(&host);
    player.load();
  }

  platform::movie::fake_movie_host host;
  qel::player player;
};

TEST_F(PlayerObject, TheFirstPlayLoadsThePageWithItsVariablesLaterPlaysChangeTheVideo) {
  const std::string page = (fs::current_path() / "player" / "player.html").string();
  EXPECT_EQ(page, platform::to_path(player.movie_path()).string());
  const std::string list = (platform::to_path(qel::app_data_folder()) / "video.xml").string();

  player.play();
  ASSERT_EQ(4u, host.steps().size());
  // A copy, because the steps are cleared further down while this text is still needed for the
  // last comparison.
  const std::string vars = host.steps()[0].text;
  EXPECT_EQ("FlashVars", host.steps()[0].what);
  // Searching backwards from position 0 can match just at the start, so a result of 0 means that
  // the variables begin with this text.
  EXPECT_EQ(0u, vars.rfind("languageConfig=player\\languageConfig.xml&vodPath=", 0)) << vars;
  EXPECT_EQ(list, fakesite::form_value(vars, "vodPath"));
  EXPECT_EQ(std::string::npos, vars.find("userId")) << "no one signed in";
  // Compared as a sequence: the variables have to be set before LoadMovie, since the page receives
  // them as it loads.
  const std::vector<step> rest = {{"LoadMovie", "0 " + page}, {"AllowFullScreen", "true"},
                                  {"AllowScriptAccess", "sameDomain"}};
  EXPECT_EQ(rest, std::vector<step>(host.steps().begin() + 1, host.steps().end()));
  EXPECT_TRUE(player.is_started());
  EXPECT_FALSE(player.has_user());

  host.clear();
  // With the page running, a second play() must not load it again; it sends changeVideo, and a new
  // user is announced by a request instead of through the variables.
  player.play();
  player.set_user(L"ann");
  EXPECT_EQ((std::vector<std::string>{invoke("changeVideo"), invoke("userLogin", "<string>ann</string>")}),
            host.requests());
  EXPECT_EQ(vars, host.flash_vars()) << "the running page's variables stay";
}

// A name and a data folder holding "&", "=", "<" and blanks arrive whole.
TEST_F(PlayerObject, VariablesAndTheUserNameArriveIntact) {
  const fs::path odd = qel_test::fresh_dir("temp a&b=c d");
  // SetUp has already called load(), so this passes only if the data folder is looked up later,
  // when play() puts the variables together.
  ASSERT_EQ(0, setenv("TMPDIR", odd.string().c_str(), 1));
  // A name given before the first play sends nothing; it is kept and handed to the page as the
  // userId variable.
  player.set_user(L"a&<b =c");
  EXPECT_TRUE(host.steps().empty()) << "nothing is sent before the page runs";
  EXPECT_TRUE(player.has_user());

  player.play();
  const std::string vars = host.flash_vars();
  EXPECT_EQ((odd / "Orvane" / "video.xml").string(), fakesite::form_value(vars, "vodPath"));
  EXPECT_EQ("a&<b =c", fakesite::form_value(vars, "userId"));
  EXPECT_EQ("player\\languageConfig.xml", fakesite::form_value(vars, "languageConfig"));

  host.clear();
  // Requests are XML, so all five special characters must come out as entities, whereas the
  // variables above are form-encoded. An empty name means signing out: it sends userLogout and
  // clears has_user().
  player.set_user(L"x&<y>\"'");
  player.set_user(L"");
  EXPECT_EQ((std::vector<std::string>{invoke("userLogin", "<string>x&amp;&lt;y&gt;&quot;&apos;</string>"),
                                      invoke("userLogout")}),
            host.requests());
  EXPECT_FALSE(player.has_user());
}

// The same table runs twice: before play() no row may leave a step in the host, and afterwards
// each row must send exactly its one request.
TEST_F(PlayerObject, RequestsGoOutOnlyOnceThePageRuns) {
  struct row {
    const char* name;
    std::function<void(qel::player&)> action;
    std::string request;
  };
  const std::vector<row> rows = {
      {"change_empty_video", [](qel::player& p) { p.change_empty_video(); }, invoke("changeEmptyVideo")},
      {"play_or_pause", [](qel::player& p) { EXPECT_TRUE(p.play_or_pause()); }, invoke("playOrPause")},
      {"replay_of_out_con", [](qel::player& p) { p.replay_of_out_con(); }, invoke("replayOfOutCon")},
      {"close_pc_client", [](qel::player& p) { p.close_pc_client(); }, invoke("closePcClient")},
      {"set_volume 0.35", [](qel::player& p) { p.set_volume(0.35f); }, invoke("setVolume", "<number>0.35</number>")},
      {"set_volume 1", [](qel::player& p) { p.set_volume(1.0f); }, invoke("setVolume", "<number>1</number>")},
      {"set_volume 0.123456789",
       [](qel::player& p) { p.set_volume(0.123456789f); },
       invoke("setVolume", "<number>0.123457</number>")},
      {"get_volume", [](qel::player& p) { p.get_volume(); }, invoke("getVolume")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    r.action(player);
  }
  EXPECT_TRUE(host.steps().empty());
  // Before the page runs there is nobody to ask, and the volume reads as 0.
  EXPECT_EQ(0.0f, player.get_volume());

  player.play();
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Cleared for each row, so that the comparison sees the request of this row alone.
    host.clear();
    r.action(player);
    EXPECT_EQ(std::vector<std::string>{r.request}, host.requests());
  }
}

TEST_F(PlayerObject, VolumeRepliesAreReadAfterTheirTag) {
  player.play();
  struct row {
    std::optional<std::string> reply;  // nothing: the call fails
    float volume;
  };
  // Whatever holds no number after the tag counts as silence: an empty reply, another tag, a word,
  // or a call that fails. The floats are compared exactly, so "0.35" has to parse to the same
  // value as the literal 0.35f.
  const std::vector<row> rows = {
      {"<number>0.35</number>", 0.35f}, {"<number>1</number>", 1.0f},  {"<number>0</number>", 0.0f},
      {"<number>", 0.0f},               {"<num>", 0.0f},               {"", 0.0f},
      {"<number>loud</number>", 0.0f},  {std::nullopt, 0.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.reply ? *r.reply : "failed call");
    // The lambda refers to the current row, which is fine because the next round replaces it
    // before asking again.
    host.answer = [&](const std::string&) { return r.reply; };
    EXPECT_EQ(r.volume, player.get_volume());
  }
}

// The volume bar on a headless skin window with the volume slider.
class VolumeBar : public qel_test::headless_ui {
 protected:
  // The order matters: the skin is attached to an existing frame, and the slider can be found by
  // name only after that. The player is attached and loaded but not started, so a test that wants
  // a running page calls play() itself.
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    skin = platform::skin::LoadStyleW(qel_test::test_skin_config("player").c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"main"));
    ASSERT_EQ(1, platform::skin::WindowManager_Attach(skin, frame.handle(), L"MainFrame_Window"));
    slider = platform::skin::GetPluginByName(frame.handle(), L"voice_slider");
    ASSERT_TRUE(slider);
    player.attach(&host);
    player.load();
    controller.set_player(&player);
    // page_volume is read when the request arrives, so a test can change the page's volume between
    // two calls of show(). Other requests get an empty reply.
    host.answer = [this](const std::string& request) -> std::optional<std::string> {
      if (request == invoke("getVolume")) return "<number>" + page_volume + "</number>";
      return "";
    };
  }
  void TearDown() override {
    // The frame goes first, while the skin attached to it is still loaded.
    frame.destroy();
    platform::skin::ReleaseStyle(skin);
  }

  platform::skin::skin_handle skin = 0;
  platform::ui::window frame;
  platform::skin::control slider;
  platform::movie::fake_movie_host host;
  qel::player player;
  qel::player_controler controller{nullptr};
  std::string page_volume = "0.7";
};

// The volume reads as 0 as long as the page is not running, and the bar takes 0 as muted. A slider
// state of 0 goes with a shown bar and 1 with a hidden one.
TEST_F(VolumeBar, ShownBeforeThePageRunsTheSliderIsAtZeroAndMuted) {
  qel::volume_bar bar(slider, &controller);
  bar.show();
  EXPECT_EQ(0, slider.scroll_pos());
  EXPECT_TRUE(bar.muted());
  EXPECT_EQ(0u, slider.state());
  bar.hide();
  EXPECT_EQ(1u, slider.state());
}

TEST_F(VolumeBar, MutingTwiceFromSeventyComesBackToSeventy) {
  player.play();
  qel::volume_bar bar(slider, &controller);
  bar.show();
  // 0.7 has no exact float: widened to double and multiplied by 100 it is 69.9999988, which would
  // be cut to 69. The position must still come out as 70.
  EXPECT_EQ(70, slider.scroll_pos());
  EXPECT_FALSE(bar.muted());

  host.clear();
  bar.toggle_mute();
  EXPECT_EQ(0, slider.scroll_pos());
  EXPECT_TRUE(bar.muted());
  EXPECT_TRUE(controller.is_muted());
  bar.toggle_mute();
  EXPECT_EQ(70, slider.scroll_pos());
  EXPECT_FALSE(bar.muted());
  EXPECT_FALSE(controller.is_muted());
  // Muting is nothing more than a volume of 0 sent to the page; the second toggle sends back the
  // volume from before, 0.7.
  EXPECT_EQ((std::vector<std::string>{invoke("setVolume", "<number>0</number>"),
                                      invoke("setVolume", "<number>0.7</number>")}),
            host.requests());
}

TEST_F(VolumeBar, PositionsFollowThePageVolumeWithinTheSlider) {
  player.play();
  qel::volume_bar bar(slider, &controller);
  struct row {
    std::string page;
    int position;
  };
  // The fraction is dropped and not rounded, so 0.999 gives 99, and values outside 0 to 1 are held
  // to the ends: 1.5 gives 100 and -1 gives 0. Only position 0 counts as muted.
  for (const row& r : std::vector<row>{{"1", 100}, {"0.999", 99}, {"1.5", 100}, {"0.01", 1}, {"-1", 0}, {"0", 0}}) {
    SCOPED_TRACE(r.page);
    page_volume = r.page;
    bar.show();
    EXPECT_EQ(r.position, slider.scroll_pos());
    EXPECT_EQ(r.position == 0, bar.muted());
  }
  // A slider position of 0 keeps the volume to go back to.
  bar.set_position(40);
  bar.set_position(0);
  EXPECT_EQ(40, bar.saved_volume());

  bar.set_play_next_pending(true);
  EXPECT_TRUE(bar.play_next_pending());
}

// An empty control stands in for the slider, so every call on the bar has to cope without one. The
// host has no scripted answer; the bar must end up muted, and show() must not overwrite the 55
// saved before muting.
TEST(VolumeBarWithoutSlider, WorksOnTheControllerAlone) {
  platform::movie::fake_movie_host host;
  qel::player player;
  player.attach(&host);
  player.play();
  qel::player_controler controller(nullptr);
  controller.set_player(&player);
  qel::volume_bar bar(platform::skin::control(), &controller);
  bar.set_position(55);
  bar.toggle_mute();
  bar.show();
  bar.hide();
  EXPECT_TRUE(bar.muted());
  EXPECT_EQ(55, bar.saved_volume());
}

}  // namespace
