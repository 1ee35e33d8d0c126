// A video of the local site, end to end: the player controller asks the site
// for its play information and writes video.xml, the player object starts
// the page in a real web view through its movie host, and the page plays
// the chapters: a part on the disk through the view's own scheme, then a
// part from the site. What the real page may fetch through that scheme is
// probed from inside it.
#include "client/transfer/player_controler.h"
#include "client/ui/player.h"
#include "client/webapi/server.h"
#include "platform/folders/folders.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/gui/player_window.h"

#include <boost/filesystem/operations.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

std::string slurp_clip(const std::string& name) { return qel_test::slurp(fs::path(QEL_TEST_CLIPS) / name); }

class PlayerFlowGui : public qel_test::player_window {
 protected:
  void SetUp() override {
    qel_test::player_window::SetUp();
    // The program folder: the URL table, and the page in "player".
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    fs::create_directories("player");
    fs::copy_file(QEL_PLAYER_PAGE, "player/player.html");
    // A finished part on the disk, in a folder whose name needs encoding.
    parts = qel_test::fresh_dir("downloads a&b=c");
    fs::copy_file(fs::path(QEL_TEST_CLIPS) / "vp8_vorbis.webm", parts / "part 1.webm");
    qel_test::write_file(parts / "beside.webm", slurp_clip("vp8_vorbis.webm"));
    api.set_file("part2.mp4",
                 fakesite::reply::text(slurp_clip("h264_aac.mp4")).with_header("Content-Type", "video/mp4"));

    fakesite::video video;
    video.uuid = "v1";
    video.title = "两段 clips";
    video.sd = {{(parts / "part 1.webm").string(), "3"}, {api.file_url("part2.mp4"), "3"}};
    api.set_videos({video});

    server = std::make_unique<qel::server>();
    controller = std::make_unique<qel::player_controler>(server.get());
    player.attach(&host);
    player.load();
    controller->set_player(&player);
  }

  // Asks the page to fetch an address of its scheme; it answers with the
  // command "probe" and "<address> served" or "<address> refused".
  void probe(const std::string& address) {
    const std::string quoted = "'" + address + "'";  // percent-encoded: no quote inside
    view.run_script("fetch(" + quoted + ").then(function (r) { return r.ok; }, function () { return false; })"
                    ".then(function (ok) { window.host.postMessage(JSON.stringify({command: 'probe', argument: " +
                    quoted + " + (ok ? ' served' : ' refused')})); }); ''");
  }

  fakesite::web_api api;
  fs::path parts;
  std::unique_ptr<qel::server> server;
  std::unique_ptr<qel::player_controler> controller;
  qel::player player;
};

TEST_F(PlayerFlowGui, ASiteVideoPlaysItsLocalPartThroughTheSchemeAndItsSitePartAfterIt) {
  const std::string url = api.url(fakesite::web_api::play_info_path);
  controller->clear();
  qel::view::video entry;
  entry.id = L"v1";
  controller->add(entry);
  controller->play(std::wstring(url.begin(), url.end()));
  EXPECT_TRUE(player.is_started());

  const platform::web::served_files& served = host.served();
  const std::map<std::string, std::string> probes = {
      {served.file_address(parts / "part 1.webm"), "served"},
      {served.page_address("player.html"), "served"},
      {served.file_address(parts / "beside.webm"), "refused"},
      {served.file_address(platform::to_path(qel::player_controler::play_list_file())), "refused"},
      {served.file_address(fs::current_path() / "urlconfig.xml"), "refused"},
      {served.origin() + "/page/..%2Furlconfig.xml", "refused"},
  };
  const std::string next = "<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>";
  qel_test::gui_script script;
  script.when([&] { return heard_text("run"); },
              [&] {
                EXPECT_TRUE(qel_test::save_screenshot(native_frame(), QEL_SCREENSHOT_DIR,
                                                      "player_flow_local_part"));
                for (const auto& p : probes) probe(p.first);
              })
      .when([&] { return sources.size() == 2; }, [] {})
      .when([&] { return heard_text(next); }, [&] { app().quit(0); });
  script.start();
  app().run();

  ASSERT_EQ(2u, sources.size()) << testing::PrintToString(heard);
  EXPECT_EQ(0u, sources[0].rfind("blob:orvaneplayer://local/", 0)) << sources[0];
  EXPECT_EQ(api.file_url("part2.mp4"), sources[1]);
  EXPECT_TRUE(heard_text("stop")) << testing::PrintToString(heard);
  for (const auto& p : probes) EXPECT_TRUE(heard_text("probe " + p.first + " " + p.second)) << p.first;
  EXPECT_EQ("两段 clips", controller->current_item_text());
}

}  // namespace
