// The web view as a real WebKit page hosted in a skin placeholder: scripts
// and their results, arguments that reach a function unchanged, messages,
// the user style sheet, a vetoed address, a loaded handler that runs a
// script, and a right click that opens no menu.
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/platform/skin_fixture.h"
#include "tests/ui/gui/gui_support.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::wx_backend;
using platform::web::wx_web_view;

class WebViewGui : public qel_test::wx_ui {
 protected:
  // The order matters: the frame needs the skin before it can be attached, and the placeholder is
  // looked up in the attached frame. The loaded handler is set before a test loads its page, so no
  // load is missed. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    skin = LoadStyleW(qel_test::test_skin_config("web").c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(L"web"));
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"web_window"));
    ASSERT_TRUE(view.create_child(frame, 1009));
    ASSERT_TRUE(GetPluginByName(frame.handle(), L"web_host").host_window(view.handle()));
    view.on_loaded = [this](const std::string& url) { loads.push_back(url); };
    frame.show(true);
  }
  // Undoes SetUp in reverse: the view before the frame that holds it, the skin after both, the
  // toolkit's fixture last.
  void TearDown() override {
    view.destroy();
    frame.destroy();
    ReleaseStyle(skin);
    qel_test::wx_ui::TearDown();
  }
  wxWindow* native() { return wx_backend::native(view.handle()); }
  void shoot(const char* name) {
    EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR, name));
  }
  // What the view shows, as pixels.
  wxImage picture() {
    // Copies the view's rectangle from the screen instead of asking the view to draw itself, so
    // anything lying on top of it, such as a popup menu, is in the picture too.
    const wxRect r = native()->GetScreenRect();
    wxBitmap shot(r.GetSize());
    wxMemoryDC into(shot);
    wxScreenDC screen;
    into.Blit(0, 0, r.GetWidth(), r.GetHeight(), &screen, r.GetLeft(), r.GetTop());
    // The bitmap must be taken out of the device context before it is read.
    into.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
  }

  skin_handle skin = 0;
  platform::ui::window frame;
  wx_web_view view;
  // The addresses passed to on_loaded, in order; the tests wait for the first entry before they
  // touch the page.
  std::vector<std::string> loads;
};

// loadData shows its argument in three ways: kept in got, posted as a message, and measured by the
// returned length. A test can thus tell a damaged argument from a damaged result.
const char* const comment_page = R"(<html><body>
<p id="t">comments</p>
<script>
var got = null;
function loadData(text) { got = text; window.host.postMessage(text); return text.length; }
</script></body></html>)";

TEST_F(WebViewGui, ScriptsArgumentsMessagesAndStyle) {
  // Holds what could end a script's string literal or the script element early: quotes, a
  // backslash, a line break, a closing tag and the line separator U+2028. The text is 55
  // characters long but 61 bytes in UTF-8, as three of its characters take three bytes each.
  const std::wstring tricky = L"quote\" apostrophe' backslash\\ line\nbreak </script> \u2028 评论";
  const std::string tricky_utf8 = "quote\" apostrophe' backslash\\ line\nbreak </script> \xE2\x80\xA8 \xE8\xAF\x84\xE8\xAE\xBA";
  std::vector<std::string> messages;
  view.on_message = [&](const std::string& text) { messages.push_back(text); };
  view.set_user_style_sheet("BODY {background-color:#ddf0c2}");
  view.load_string(comment_page, "file:///");

  qel_test::gui_script script;
  script.when([&] { return !loads.empty(); },
              [&] {
                ASSERT_FALSE(loads.empty()) << "the page did not load";
                EXPECT_EQ("3", view.run_script("1 + 2"));
                EXPECT_TRUE(view.has_function("loadData"));
                EXPECT_FALSE(view.has_function("saveData"));
                // Calling a function the page lacks gives no value at all, which differs from an
                // empty result.
                EXPECT_FALSE(view.call("saveData", {L"x"}).has_value());
                // JavaScript counts UTF-16 units. Each character here takes one, so the page's
                // length equals the wide string's: "55".
                EXPECT_EQ(std::to_string(tricky.size()), view.call("loadData", {tricky}));
                EXPECT_EQ(tricky_utf8, view.run_script("got"));
                // The computed style gives the sheet's #ddf0c2 in decimal: dd is 221, f0 is 240,
                // c2 is 194.
                EXPECT_EQ("rgb(221, 240, 194)", view.run_script("getComputedStyle(document.body).backgroundColor"));
                // Neither the page nor the style sheet set above mentions overflow, so this value
                // comes from the view.
                EXPECT_EQ("hidden", view.run_script("getComputedStyle(document.documentElement).overflow"));
              })
      .when([&] { return !messages.empty(); },
            [&] {
              ASSERT_EQ(1u, messages.size());
              EXPECT_EQ(tricky_utf8, messages[0]);
              shoot("web_view_page");
              app().quit(0);
            });
  script.start();
  app().run();
  EXPECT_EQ(presenter->native(GetPluginByName(frame.handle(), L"web_host")), native()->GetParent());
}

TEST_F(WebViewGui, AVetoedAddressIsNotFollowedAndTheLoadedHandlerIsNotReentered) {
  int depth = 0, deepest = 0;
  std::vector<std::string> asked;
  // Replaces the fixture's handler, so it has to fill loads itself. If a loaded event came in
  // while run_script's loop is running, depth would reach 2 and deepest would keep it.
  view.on_loaded = [&](const std::string& url) {
    deepest = std::max(deepest, ++depth);
    loads.push_back(url);
    view.run_script("document.title = 'seen'");  // a nested loop inside the handler
    --depth;
  };
  view.on_navigating = [&](const std::string& url) {
    asked.push_back(url);
    return url != "app:next_page";
  };
  // The link is a block meant to fill the page, so that a click on the view lands on it.
  view.load_string(R"(<html><body style="margin:0">
<a id="more" href="app:next_page" style="display:block;height:100%;background:#cde">more</a>
</body></html>)", "file:///");

  qel_test::gui_script script;
  script.when([&] { return !loads.empty() && qel_test::on_screen(native()) && qel_test::placed(native()); },
              [&] { qel_test::click_on(native()); })
      .when([&] { return asked.size() >= 2; },
            [&] {
              // The page's own load is expected to be asked about as well, which makes the clicked
              // link the second entry.
              EXPECT_EQ("app:next_page", asked.back());
              EXPECT_EQ("seen", view.run_script("document.title"));
            })
      .then(500, [&] {
        // The pause gives a navigation time to happen despite the veto; it would show here as
        // another address, or as a second entry in loads.
        EXPECT_EQ("file:///", view.run_script("location.href"));
        shoot("web_view_veto");
        app().quit(0);
      });
  script.start();
  app().run();
  EXPECT_EQ(1u, loads.size());
  EXPECT_EQ(1, deepest);
}

TEST_F(WebViewGui, ARightClickOpensNoMenu) {
  std::vector<std::string> messages;
  view.on_message = [&](const std::string& text) { messages.push_back(text); };
  // The listener reports the event without calling preventDefault, so the page itself does nothing
  // to hold back a menu.
  view.load_string("<html><body><p>right click here</p><script>"
                   "document.addEventListener('contextmenu', function () { window.host.postMessage('contextmenu'); });"
                   "</script></body></html>", "file:///");
  // The page drawn: its text shows, and the view looks the same twice in a
  // row (a loaded machine draws late).
  wxImage before, last;
  // Keeps state between calls: each one compares the view with the picture the previous call left
  // in last. The first picture taken can't count as steady, so at least two are needed.
  auto drawn = [&] {
    if (loads.empty() || !qel_test::on_screen(native()) || !qel_test::placed(native())) return false;
    const wxImage now = picture();
    bool text = false;
    const unsigned char* p = now.GetData();
    // A pixel has three bytes, red first. A red value below 128 is taken as text: black gives 0,
    // the white page 255.
    for (int i = 0; i < now.GetWidth() * now.GetHeight() && !text; ++i) text = p[3 * i] < 128;
    // The sizes are compared before the bytes, as memcmp reads the same length from both pictures.
    const bool steady = text && last.IsOk() && last.GetSize() == now.GetSize() &&
                        memcmp(last.GetData(), p, now.GetWidth() * now.GetHeight() * 3) == 0;
    last = now;
    return steady;
  };
  qel_test::gui_script script;
  script
      .when(drawn,
            [&] {
              before = picture();
              const wxRect r = native()->GetScreenRect();
              wxUIActionSimulator user;
              user.MouseMove(r.GetLeft() + 60, r.GetTop() + 40);
              // The button stays down until the second picture is taken, so that releasing it
              // can't close a menu before the comparison.
              user.MouseDown(wxMOUSE_BTN_RIGHT);
            })
      .when([&] { return !messages.empty(); }, [] {})
      .then(700, [&] {
        EXPECT_EQ(std::vector<std::string>{"contextmenu"}, messages) << "the right click did not reach the page";
        const wxImage after = picture();
        shoot("web_view_right_click");
        // This has to stop the step on failure, since the comparison below reads before's length
        // from both pictures.
        ASSERT_EQ(before.GetSize(), after.GetSize());
        EXPECT_EQ(0, memcmp(before.GetData(), after.GetData(), before.GetWidth() * before.GetHeight() * 3))
            << "the view changed after the right click: a menu opened";
        // Ends the simulated press, which would otherwise outlast the test.
        wxUIActionSimulator().MouseUp(wxMOUSE_BTN_RIGHT);
        app().quit(0);
      });
  script.start();
  app().run();
}

}  // namespace
