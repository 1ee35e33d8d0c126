// The comment page as a real WebKit page hosted over a test skin's
// "HtmlViewObj": three comments of the local site, fetched by the landed
// comment controller once the page has loaded, shown as text (markup and
// script in them stay text); a real click on "more" after the last page
// leaves the page where it is and ends the list. With 25 comments the real
// wheel scrolls the comments (not the page) down to "more", and a real click
// on it appends the second page below.
#include "client/controllers/my_message_controler.h"
#include "client/ui/views/comment_html_view.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/views/my_views.h"
#include "client/webapi/server.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "tests/fakesite/web_api.h"
#include "tests/ui/gui/gui_support.h"
#include "tests/ui/gui/program_folder.h"
#include "tests/ui/views/recording_frame.h"

#include <boost/filesystem/operations.hpp>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <string>

namespace {

using namespace platform::skin;
using platform::ui::wx_backend;

const std::string tricky = "quote \" back \\ </script> \xE2\x80\xA8 <img src=x onerror=\"document.title='owned'\"> 中文";

// The frame hands the comment document to the page, as the main frame does.
class comment_frame : public qel_test::recording_frame {
 public:
  qel::my_message_view* messages = nullptr;
  CCommentHtmlView* page = nullptr;
  void LoadComments(const std::wstring& text) override {
    recording_frame::LoadComments(text);
    messages->load_data(text, page->page());
  }
};

class CommentPageGui : public qel_test::wx_ui {
 protected:
  void SetUp() override {
    qel_test::wx_ui::SetUp();
    qel_test::enter_program_folder(api);
    server = std::make_unique<qel::server>();
    controller = std::make_unique<qel::my_message_controler>(server.get(), &messages);

    std::vector<fakesite::comment> made = {{"5", "first comment", "2013-11-05 14:30", "bob", "u1"},
                                           {"5", tricky, "2013-11-06 09:00", "李雷", "u2"},
                                           {"5", "third comment", "2013-11-07 18:45", "alice", "u3"}};
    api.set_comments(made, {{"5", "晨光 morning", "v1", "http://127.0.0.1/v-v1.html"}});

    skin = LoadStyleW((boost::filesystem::path(QEL_UI_TEST_SKINS) / "comments" / "config.xml").wstring().c_str());
    ASSERT_NE(0u, skin);
    frame.who.username = qel::utf8_to_wide(api.current_account().username);
    frame.comments = controller.get();
    frame.messages = &messages;
    frame.page = &view;
    messages.set_frame(&frame);
    view.set_frame(&frame);
    ASSERT_TRUE(frame.create_frame(L"comments"));  // made before the application: no window yet
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"comments_window"));
    ASSERT_TRUE(view.create(frame, GetPluginByName(frame.handle(), L"HtmlViewObj")));
    page().on_loaded = [this, handler = page().on_loaded](const std::string& url) {
      loads.push_back(url);
      handler(url);
    };
    frame.show(true);
  }
  void TearDown() override {
    server.reset();
    view.page()->destroy();
    frame.destroy();
    ReleaseStyle(skin);
    qel_test::wx_ui::TearDown();
  }
  platform::web::web_view& page() { return *view.page(); }
  std::string script(const std::string& text) { return page().run_script(text).value_or("<failed>"); }

  fakesite::web_api api;
  std::unique_ptr<qel::server> server;
  qel::my_message_view messages;
  std::unique_ptr<qel::my_message_controler> controller;
  skin_handle skin = 0;
  comment_frame frame;
  CCommentHtmlView view{std::make_unique<platform::web::wx_web_view>()};
  std::vector<std::string> loads;
};

TEST_F(CommentPageGui, ThreeCommentsShowAsTextAndMoreEndsTheList) {
  view.show_page(QEL_COMMENT_PAGES);
  qel_test::gui_script steps;
  steps
      .when([&] { return !frame.calls_named("LoadComments").empty() && script("document.querySelectorAll('.comment').length") == "3"; },
            [&] {
              ASSERT_EQ("3", script("document.querySelectorAll('.comment').length"));
              EXPECT_EQ(tricky, script("document.querySelectorAll('.comment .body')[1].textContent"));
              EXPECT_EQ("0", script("document.images.length"));
              EXPECT_NE("owned", script("document.title"));
              EXPECT_EQ("bob" + qel::ui_text.narrow(97), script("document.querySelector('.comment .who').textContent"));
              EXPECT_EQ("rgb(221, 240, 194)", script("getComputedStyle(document.body).backgroundColor"));
              EXPECT_TRUE(view.sub().attached());
              EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                                    "comment_page"));
              // A real click on "more": the link's middle on the screen.
              const std::string x = script("String(Math.round(document.getElementById('more').getBoundingClientRect().left + 20))");
              const std::string y = script("String(Math.round(document.getElementById('more').getBoundingClientRect().top + 5))");
              wxWindow* native = wx_backend::native(page().handle());
              const wxPoint at = native->ClientToScreen(wxPoint(std::stoi(x), std::stoi(y)));
              wxUIActionSimulator sim;
              sim.MouseMove(at);
              sim.MouseClick();
            })
      .when([&] { return frame.calls_named("LoadComments").size() >= 2; },
            [&] {
              const auto loaded = frame.calls_named("LoadComments");
              ASSERT_EQ(2u, loaded.size());
              EXPECT_EQ(L"", loaded[1].a);
            })
      // The page's answer: "more" gives way to the end's mark.
      .when([&] {
              return script("document.getElementById('more').style.display") == "none" &&
                     script("document.getElementById('end').style.display") == "block";
            },
            [&] { EXPECT_EQ(1u, loads.size()); })  // never left the page
      .then(700, [&] {  // WebKit paints on its own time
        EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                              "comment_page_end"));
        app().quit(0);
      });
  steps.start();
  app().run();
  EXPECT_EQ(1u, api.received(fakesite::web_api::comments_path).size());
}

TEST_F(CommentPageGui, TheWheelScrollsTheCommentsToMoreAndItsSecondPageIsAppended) {
  std::vector<fakesite::comment> many;
  for (int i = 1; i <= 25; ++i)
    many.push_back({"5", "comment number " + std::to_string(i), "2013-11-05 14:30", "bob", "u" + std::to_string(i)});
  api.set_comments(many, {{"5", "晨光 morning", "v1", "http://127.0.0.1/v-v1.html"}});
  view.show_page(QEL_COMMENT_PAGES);
  auto comment_pages = [&] { return frame.calls_named("LoadComments").size(); };
  auto count = [&] { return script("String(document.querySelectorAll('.comment').length)"); };
  // "more" wholly inside the page's window.
  auto more_shown = [&] {
    return script("String(document.getElementById('more').getBoundingClientRect().bottom <= innerHeight)") == "true";
  };
  // True once the comment region's scroll position has stayed the same over
  // the last four calls (a fifth of a second, as the script polls).
  std::string last_top;
  int still = 0;
  auto settled = [&] {
    const std::string top = script("String(document.getElementById('page').scrollTop)");
    still = top == last_top ? still + 1 : 0;
    last_top = top;
    return still >= 4;
  };
  wxWindow* native_page = nullptr;
  bool more_below = false, page_kept = false;
  std::string scrolled;
  qel_test::gui_script steps;
  steps
      // A page's comments reach it as the frame's posted call runs loadData,
      // which the page refuses while one of the test's own scripts waits
      // for its result (the wait runs posted calls): so no script of the
      // test runs until the frame has handed a page over.
      .when([&] { return comment_pages() == 1 && count() == "20"; },
            [&] {
              more_below = !more_shown();
              native_page = wx_backend::native(page().handle());
              qel_test::point_at(native_page);
            })
      .when(qel_test::wheeled_until([&] { return more_shown(); }, 30),
            [&] {
              scrolled = script("String(document.getElementById('page').scrollTop)");
              page_kept = script("String(document.scrollingElement.scrollTop)") == "0";
            })
      // The wheel's scroll may still be gliding on a loaded machine: the
      // click goes where "more" stands once the region has stopped.
      .when([&] { return settled(); }, [] {})
      .then(300, [&] {
        EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                              "comment_page_scrolled"));
        const std::string x = script("String(Math.round(document.getElementById('more').getBoundingClientRect().left + 20))");
        const std::string y = script("String(Math.round(document.getElementById('more').getBoundingClientRect().top + 5))");
        wxUIActionSimulator sim;
        sim.MouseMove(native_page->ClientToScreen(wxPoint(std::stoi(x), std::stoi(y))));
        sim.MouseClick();
      })
      .when([&] { return comment_pages() == 2 && count() == "25"; }, [] {})
      .then(700, [&] {
        EXPECT_EQ("comment number 25", script("document.querySelectorAll('.comment .body')[24].textContent"));
        EXPECT_TRUE(qel_test::save_screenshot(wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                              "comment_page_second"));
        app().quit(0);
      });
  steps.start();
  app().run();
  EXPECT_TRUE(more_below);
  EXPECT_NE("0", scrolled);
  EXPECT_TRUE(page_kept);
  EXPECT_EQ("25", count());
  EXPECT_EQ(1u, loads.size());
}

}  // namespace
