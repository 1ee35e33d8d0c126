// The client's player page in a real web view under its movie host: what
// each call and each of its controls (clicked with real input) reports, and
// clips of the test site's formats playing through a play list.
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/player_window.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <boost/filesystem/path.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using platform::ui::wx_backend;

// Puts the arguments in as given, without escaping, so a caller passes whole typed elements:
// request("setVolume", "<number>0.35</number>") wraps that number in an arguments element.
std::string request(const std::string& name, const std::string& arguments = "") {
  return "<invoke name=\"" + name + "\"><arguments>" + arguments + "</arguments></invoke>";
}

// Percent-encodes the bytes other than letters, digits, dot, hyphen and underscore, so an "&" or
// "=" in a path cannot be taken for a separator of the flash vars; "/" becomes "%2F".
std::string encoded(const std::string& text) {
  std::string out;
  // The bytes are read as unsigned because std::isalnum is undefined for negative values other
  // than EOF, which a plain char above 0x7F can give.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two hex digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// video.xml with the clips as the standard stream's chapters.
std::string play_list(const std::vector<std::string>& clips) {
  // The chapters keep the order of `clips`, and the names go into the XML unescaped, so they must
  // hold no markup characters.
  std::string chapters;
  for (const std::string& clip : clips)
    chapters += "<chapter><url>" + (fs::path(QEL_TEST_CLIPS) / clip).string() + "</url><duration>3</duration></chapter>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><video><ack/><videoId/><isLive>false</isLive>"
         "<isRtmp>false</isRtmp><duration>0</duration><relation/><defaultStream>STD</defaultStream><imagePath/>"
         "<chapters>" + chapters + "</chapters><chapters2/><chapters3/><inner_code/><outer_code/><podcastName/>"
         "<userIP/><title>clips</title></video>";
}

class PlayerPageGui : public qel_test::player_window {
 protected:
  void SetUp() override {
    // The base creates the host, which has to exist before it is given its flash vars.
    qel_test::player_window::SetUp();
    // Only the path is fixed here; a test writes the file itself before it calls load_page().
    list = qel_test::fresh_dir("data") / "video.xml";
    host.set_flash_vars("languageConfig=player\\languageConfig.xml&vodPath=" + encoded(list.string()));
  }

  // A real click on the page's control of that id.
  void click(const std::string& id) { qel_test::click_page_control(view, id); }

  void load_page() { host.load_movie(0, (fs::path(QEL_PLAYER_PAGE)).string()); }

  fs::path list;
};

TEST_F(PlayerPageGui, CallsAndControlsReportWhatTheClientHandles) {
  qel_test::write_file(list, play_list({"h264_aac.mp4"}));
  // Before the page has loaded: kept, and sent in order once it has.
  load_page();
  // The event loop has not run yet, so this answer cannot wait for the page.
  EXPECT_EQ("<number>1</number>", host.call_function(request("getVolume")));
  host.call_function(request("userLogin", "<string>ann</string>"));
  host.call_function(request("changeVideo"));

  std::string volume, user;
  // Index into `heard` where the current wait begins. "run" is awaited twice, so the second wait
  // must not be met by the first report.
  std::size_t mark = 0;
  const auto heard_since = [&](const std::string& text) {
    for (std::size_t i = mark; i < heard.size(); ++i)
      if (heard[i] == text) return true;
    return false;
  };
  // Wraps an action so that the mark moves before it runs; a report made during the action itself
  // then still counts. `act` is captured by copy because the parameter is gone when the returned
  // lambda runs.
  const auto step = [&](std::function<void()> act) {
    return [&, act] {
      mark = heard.size();
      act();
    };
  };
  qel_test::gui_script script;
  script.when([&] { return heard_text("run"); }, step([&] {
                user = view.run_script("state.user").value_or("");
                host.call_function(request("playOrPause"));
              }))
      .when([&] { return heard_since("pause"); }, step([&] { host.call_function(request("playOrPause")); }))
      .when([&] { return heard_since("run"); },
            [&] {
              // This step sets the mark by hand, just before the click, so the wait for
              // "hideBorader" passes over whatever the volume calls reported.
              host.call_function(request("setVolume", "<number>0.35</number>"));
              volume = host.call_function(request("getVolume"));
              EXPECT_TRUE(qel_test::save_screenshot(native_frame(), QEL_SCREENSHOT_DIR,
                                                    "player_page_playing"));
              mark = heard.size();
              click("compact");
            })
      .when([&] { return heard_since("hideBorader"); }, step([&] { click("close"); }))
      .when([&] { return heard_since("quitComple"); }, step([&] { click("fullscreen"); }))
      .when([&] { return heard_since("FullSrceen"); }, step([&] { click("ontop"); }))
      .when([&] { return heard_since("onTopest"); }, step([&] { click("shutdown"); }))
      .when([&] { return heard_since("shutdownByTime"); }, step([&] { click("mute"); }))
      .when([&] { return heard_since("volumeChange 0"); },
            step([&] { host.call_function(request("closePcClient")); }))
      .when([&] { return heard_since("quitcomplete"); }, [&] { app().quit(0); });
  script.start();
  // Blocks until the last step calls quit(0); `user` and `volume` are filled in by the steps, so
  // they are checked only afterwards.
  app().run();

  EXPECT_EQ("ann", user) << "the name given before the page had loaded";
  EXPECT_EQ("<number>0.35</number>", volume);
  // Commands are recorded with their argument after a space, hence "volumeChange 0" for the click
  // on mute.
  for (const char* expected : {"run", "pause", "hideBorader", "quitComple", "FullSrceen", "onTopest",
                               "shutdownByTime", "volumeChange 0", "quitcomplete"})
    EXPECT_TRUE(heard_text(expected)) << expected << " in " << testing::PrintToString(heard);
}

// Both formats play, one after the other; the end of the last asks for the
// next video.
TEST_F(PlayerPageGui, ATwoChapterListPlaysBothClipsAndAsksForTheNext) {
  qel_test::write_file(list, play_list({"vp8_vorbis.webm", "h264_aac.mp4"}));
  load_page();
  // heard_text() compares whole strings, so this must match the page's call exactly, down to the
  // empty arguments element.
  const std::string next = "<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>";
  qel_test::gui_script script;
  script.when([&] { return view.native_view() && host.page_loaded(); }, [] {})
      .when([&] { return heard_text("run"); },
            [&] {
              EXPECT_TRUE(qel_test::save_screenshot(native_frame(), QEL_SCREENSHOT_DIR,
                                                    "player_page_webm"));
            })
      .then(4000, [] {})
      .when([&] { return heard_text(next); }, [] {})
      .when([&] { return heard_text(next); }, [&] { app().quit(0); });
  script.start();
  app().run();
  // Checks only that a "stop" was reported at some point, not where it fell relative to the call
  // for the next video.
  EXPECT_TRUE(heard_text("stop"));
  EXPECT_TRUE(heard_text(next));
}

}  // namespace
