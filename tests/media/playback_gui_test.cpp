// The playback pre-check: each test clip plays in the web view, started by a
// real click as a user would, and reaches "playing" with its time passing
// one second. Where no sound device exists, GStreamer's automatic audio sink
// falls back to a null one, so the clip plays all the same. A clip the page
// cannot play fails at once with the media error and what to install.
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/script_text.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace {

using platform::ui::wx_backend;

class PlaybackGui : public qel_test::wx_ui {
 protected:
  void play(const std::string& clip, const std::string& codecs) {
    const boost::filesystem::path file = boost::filesystem::path(QEL_TEST_CLIPS) / clip;
    platform::ui::window frame;
    ASSERT_TRUE(frame.create_frame(L"playback"));
    platform::web::wx_web_view view;
    ASSERT_TRUE(view.create_child(frame, 1));
    wx_backend::native(frame.handle())->SetClientSize(360, 300);
    wx_backend::native(view.handle())->SetSize(0, 0, 360, 300);
    frame.show(true);

    bool loaded = false, playing = false;
    double reached = 0;
    std::string error;
    view.on_loaded = [&](const std::string&) { loaded = true; };
    view.on_message = [&](const std::string& text) {
      if (text == "playing") playing = true;
      if (text.rfind("time ", 0) == 0) reached = std::stod(text.substr(5));
      if (text.rfind("error ", 0) == 0) error = text.substr(6);
    };
    // The button starts the clip: a user's click may play sound.
    view.load_string(R"(<html><body style="margin:0">
<button id="go" style="width:100%;height:60px">play</button>
<video id="clip" width="320" height="240" src=)" +
                         platform::web::json_literal_utf8(platform::web::file_address(file)) + R"(></video>
<script>
var clip = document.getElementById('clip');
document.getElementById('go').onclick = function () {
  clip.play().catch(function (e) { window.host.postMessage('error ' + e); });
};
clip.addEventListener('playing', function () { window.host.postMessage('playing'); });
clip.addEventListener('timeupdate', function () { window.host.postMessage('time ' + clip.currentTime); });
clip.addEventListener('error', function () {
  window.host.postMessage('error ' + clip.error.code + ' ' + clip.error.message);
});
</script></body></html>)",
                     "file:///");

    qel_test::gui_script script;
    const auto done = [&] { return !error.empty() || (playing && reached >= 1.0); };
    script.when([&] { return loaded; },
                [&] {
                  const wxRect r = wx_backend::native(view.handle())->GetScreenRect();
                  wxUIActionSimulator user;
                  user.MouseMove(r.GetLeft() + 100, r.GetTop() + 30);
                  user.MouseClick();
                })
        .when(done, [] {})
        .when(done, [&] {
          EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                                "playback_" + clip));
          app().quit(0);
        });
    script.start();
    app().run();
    view.destroy();
    frame.destroy();

    ASSERT_TRUE(loaded) << "the page holding the clip did not load";
    ASSERT_TRUE(error.empty()) << clip << " (" << codecs << ") cannot play: " << error
                               << ". Playback needs GStreamer's plug-ins for it: "
                               << "scripts/install-deps.sh installs gstreamer1.0-libav, "
                               << "gstreamer1.0-plugins-good and gstreamer1.0-plugins-base";
    EXPECT_TRUE(playing) << clip << " never reached \"playing\"";
    EXPECT_GE(reached, 1.0) << clip << " stopped at " << reached << " s";
  }
};

TEST_F(PlaybackGui, H264WithAacInMp4Plays) { play("h264_aac.mp4", "H.264, AAC"); }

TEST_F(PlaybackGui, Vp8WithVorbisInWebmPlays) { play("vp8_vorbis.webm", "VP8, Vorbis"); }

}  // namespace
