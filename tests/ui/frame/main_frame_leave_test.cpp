// The main frame's tray, closing and leaving, playing, the compact drag and
// the sign-in and add-download dialogs, headless against the local site,
// with the desktop's recording double, a recording power back end, a fake
// movie and a recorded end of the helper programs.
#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/files.h"
#include "client/core/skin_ini.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/app_skin.h"
#include "client/ui/copy_receiver.h"
#include "client/ui/figures.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/views/frame_messages.h"
#include "client/webapi/url_parser.h"
#include "platform/desktop/desktop_double.h"
#include "platform/folders/folders.h"
#include "platform/instance/instance.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/power/power.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/web/web_view_double.h"
#include "tests/controllers/content_site.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using platform::desktop::menu_item;
using platform::desktop::saver_state;
using platform::skin::control;
using platform::ui::point;
using platform::ui::pointer_action;

// The frame with what the tests need to see or set of it.
class test_frame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  void set_borderless(bool on) { border_hidden_ = on; }
  void set_signed_in() { signed_in_ = true; }
  // Recorded, and added for real when `really_add` is set.
  void AddDownloadByUuid(const std::wstring& id) override {
    by_uuid.push_back(id);
    if (really_add) CMainFrame::AddDownloadByUuid(id);
  }
  bool really_add = false;
  void AddDownloadByAddress(const std::wstring& address) override { by_address.push_back(address); }

  std::vector<std::wstring> by_uuid, by_address;
  std::vector<platform::ui::UINT> messages;

 protected:
  platform::ui::LRESULT on_message(platform::ui::message& m) override {
    messages.push_back(m.id);
    return CMainFrame::on_message(m);
  }
};

class FrameLeaving : public qel_test::content_site {
 protected:
  void SetUp() override {
    desktop = new platform::desktop::desktop_double;
    platform::desktop::install(std::unique_ptr<platform::desktop::desktop>(desktop));
    platform::power::install([this] {
      ++power_offs;
      return 1;  // refused, so every request reaches the back end
    });
    skin = platform::skin::LoadStyleW(
        platform::from_path(fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml").c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
    parts.make_movie_host = [this](platform::web::web_view*) {
      auto host = std::make_unique<platform::movie::fake_movie_host>();
      movie = host.get();
      movie->answer = [this](const std::string& request) -> std::optional<std::string> {
        if (request.find("closePcClient") != std::string::npos) order.push_back("closePcClient");
        return std::string("<string>ok</string>");
      };
      return host;
    };
    parts.make_screen_saver = [this] {
      return std::make_unique<platform::desktop::screen_saver_double>(saver, &saver_asked);
    };
    parts.end_process = [](int) {};
    parts.end_children = [this] { order.push_back("end_children"); };
  }
  void TearDown() override {
    frame.reset();
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
    platform::power::install(nullptr);
    platform::desktop::install(nullptr);
    content_site::TearDown();
  }

  void create() {
    frame = std::make_unique<test_frame>(parts);
    ASSERT_TRUE(frame->create());
    backend->pump();
  }
  control named(const wchar_t* name) { return platform::skin::GetPluginByName(frame->handle(), name); }
  // The movie started as the first play starts it: made, then played.
  void start_movie() {
    ASSERT_TRUE(frame->CreatePlayer());
    frame->player_object().play();
  }
  // The pallet setting as a save of the settings gives it.
  void set_pallet(bool on) {
    frame->settings()->pallet = on;
    frame->settings()->Save();
    ASSERT_EQ(on, frame->common_controller()->pallet());
  }
  // A point of the caption (above the page area), in screen pixels.
  point in_caption() const {
    const platform::ui::rect r = frame->window_rect();
    return point{r.left + 300, r.top + 10};
  }
  std::size_t count(const std::string& what) const { return std::count(order.begin(), order.end(), what); }
  std::wstring play_info_url() const { return wide(api.url(fakesite::web_api::play_info_path)); }
  static fakesite::video site_video(const std::string& id, bool with_streams) {
    fakesite::video v;
    v.uuid = id;
    v.title = "标题 " + id;
    v.username = "alice";
    if (with_streams) v.sd = {{"http://s/sd/0.mp4", "50"}};
    return v;
  }

  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::desktop::desktop_double* desktop = nullptr;
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  platform::movie::fake_movie_host* movie = nullptr;
  saver_state saver = saver_state::not_enabled;
  std::vector<std::string> saver_asked;
  std::vector<std::string> order;
  std::atomic<int> power_offs{0};
  std::unique_ptr<test_frame> frame;
};

// ---- tray icon and menu ----------------------------------------------------

TEST_F(FrameLeaving, TheIconComesWithItsStartBalloon) {
  create();
  ASSERT_NE(nullptr, desktop->tray());
  EXPECT_TRUE(frame->tray_shown());
  EXPECT_EQ(std::wstring(qel::ui_text[4]), desktop->tray()->tip);
  EXPECT_EQ("tray.png", fs::path(desktop->tray()->icon).filename().string());
  ASSERT_EQ(1u, desktop->balloons().size());
  EXPECT_EQ(std::wstring(qel::ui_text[66]), desktop->balloons()[0].title);
  EXPECT_EQ(std::wstring(qel::ui_text[67]), desktop->balloons()[0].text);
  EXPECT_TRUE(desktop->notifications().empty());
  // A frame that goes without leaving takes its icon along.
  frame.reset();
  EXPECT_EQ(nullptr, desktop->tray());
}

TEST_F(FrameLeaving, TheMenuHoldsItsCommandsInOrderAndTheLanguageOfSkinIni) {
  struct row {
    const char* content;  // nullptr: no Skin.ini
    std::size_t languages;
    bool chinese_checked, english_checked;
  };
  const row rows[] = {
      {"ChineseSkin", 2, true, false},
      {"EnglishSkin", 2, false, true},
      {"EnglishSkin\n", 0, false, false},
      {"BlueSkin", 0, false, false},
      {nullptr, 0, false, false},
  };
  create();
  const fs::path ini = platform::to_path(qel::app_data_folder()) / "Skin.ini";
  for (const row& r : rows) {
    SCOPED_TRACE(r.content ? r.content : "(none)");
    fs::remove(ini);
    if (r.content) qel_test::write_file(ini, r.content);
    const platform::desktop::menu_model menu = frame->TrayMenu();
    const auto& items = menu.items();
    // Commands (their ids), separators (0) and the submenu (-1), in order.
    std::vector<int> shape;
    for (const menu_item& item : items) {
      shape.push_back(item.type == menu_item::kind::command    ? item.id
                      : item.type == menu_item::kind::submenu ? -1
                                                               : 0);
    }
    EXPECT_EQ((std::vector<int>{2049, 2052, 2053, 0, 2047, 0, -1, 0, 2048, 0, 2046, 0, 2050}), shape);
    EXPECT_EQ(std::wstring(qel::ui_text[28]), items[0].text);
    EXPECT_EQ(std::wstring(qel::ui_text[78]), items[6].text);
    EXPECT_EQ(std::wstring(qel::ui_text[32]), items[12].text);
    const auto& languages = items[6].items;
    ASSERT_EQ(r.languages, languages.size());
    if (r.languages) {
      EXPECT_EQ(2060, languages[0].id);
      EXPECT_EQ(2061, languages[1].id);
      EXPECT_EQ(r.chinese_checked, languages[0].checked);
      EXPECT_EQ(r.english_checked, languages[1].checked);
    }
  }
}

TEST_F(FrameLeaving, TheMenuSpeaksEnglishInTheEnglishClient) {
  qel::use_english_texts();
  create();
  const auto items = frame->TrayMenu().items();
  std::vector<std::wstring> texts;
  for (const menu_item& item : items)
    if (item.type != menu_item::kind::separator) texts.push_back(item.text);
  EXPECT_EQ((std::vector<std::wstring>{L"About", L"Help Center", L"Open Orvane website", L"Settings",
                                       L"Switch Language", L"Scheduled shutdown", L"Open the main window", L"Exit"}),
            texts);
}

// A language chosen in the icon's menu is asked for; OK writes Skin.ini (even
// with the language it holds), Cancel leaves its bytes.
TEST_F(FrameLeaving, TheLanguageIsWrittenForTheNextStartOnlyOnOk) {
  struct row {
    int command;
    int answer;
    const char* expected;
  };
  const row rows[] = {
      {CMainFrame::ID_SKIN_ENGLISH, platform::ui::IDOK, "EnglishSkin"},
      {CMainFrame::ID_SKIN_ENGLISH, platform::ui::IDOK, "EnglishSkin"},
      {CMainFrame::ID_SKIN_CHINESE, platform::ui::IDCANCEL, "EnglishSkin"},
      {CMainFrame::ID_SKIN_CHINESE, platform::ui::IDOK, "ChineseSkin"},
  };
  create();
  const fs::path ini = platform::to_path(qel::app_data_folder()) / "Skin.ini";
  qel_test::write_file(ini, "ChineseSkin");
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.command) + " " + std::to_string(r.answer));
    const auto before = fs::last_write_time(ini);
    fs::last_write_time(ini, before - 100);
    std::wstring asked;
    backend->push_modal_answer([&](platform::ui::dialog& d) {
      asked = dynamic_cast<CPromptDialog&>(d).box().text();
      d.end_dialog(r.answer);
    });
    desktop->answer_menu(r.command);
    desktop->right_click();
    backend->pump();
    EXPECT_EQ(std::wstring(qel::ui_text[36]), asked);
    EXPECT_EQ(r.expected, qel_test::slurp(ini));
    // Rewritten on OK, untouched on Cancel.
    EXPECT_EQ(r.answer == platform::ui::IDOK, fs::last_write_time(ini) != before - 100);
  }
  // The running client stays in its language and on its skin.
  EXPECT_EQ(qel::ui_text_table::chinese, qel::ui_text.language());
  EXPECT_EQ(skin, qel::app_skin());
}

TEST_F(FrameLeaving, IconClicksShowTheWindowAndOtherIconsAreRefused) {
  create();
  frame->show(false);
  desktop->click();
  backend->pump();
  EXPECT_TRUE(frame->visible());

  frame->minimise();
  frame->show(false);
  desktop->double_click();
  backend->pump();
  EXPECT_TRUE(frame->visible());
  EXPECT_EQ(platform::ui::window_state::normal, frame->state());

  frame->show(false);
  EXPECT_EQ(1, frame->OnTrayNotify(127, CMainFrame::tray_left_down));
  EXPECT_EQ(0, frame->OnTrayNotify(128, 0x0200));  // a move does nothing
  EXPECT_FALSE(frame->visible());
  EXPECT_TRUE(desktop->menus().empty());

  // The right button's release shows the menu at the pointer, over the frame.
  backend->set_cursor_pos(point{40, 50});
  desktop->answer_menu(std::nullopt);
  EXPECT_EQ(0, frame->OnTrayNotify(128, CMainFrame::tray_right_up));
  ASSERT_EQ(1u, desktop->menus().size());
  EXPECT_EQ(frame->handle(), desktop->menus()[0].owner);
  ASSERT_TRUE(desktop->menus()[0].at);
  EXPECT_EQ(40, desktop->menus()[0].at->x);
  EXPECT_FALSE(frame->visible());
}

// While a modal dialog runs, neither the icon's right click nor its posted
// report opens the menu (its Exit would reach the frame under the dialog);
// once the dialog has closed the menu opens again.
TEST_F(FrameLeaving, TheIconsMenuDoesNotOpenWhileADialogRuns) {
  create();
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    desktop->right_click();
    EXPECT_EQ(0, frame->OnTrayNotify(128, CMainFrame::tray_right_up));
    EXPECT_TRUE(desktop->menus().empty());
    backend->escape(d);
  });
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_EQ(1u, backend->modal_runs());
  desktop->answer_menu(std::nullopt);
  desktop->right_click();
  ASSERT_EQ(1u, desktop->menus().size());
  EXPECT_EQ(13u, desktop->menus()[0].menu.items().size());
}

TEST_F(FrameLeaving, MenuCommandsShowTheWindowAndOpenTheSitePages) {
  create();
  frame->show(false);
  for (int command : {CMainFrame::ID_TRAY_SHOW, CMainFrame::ID_TRAY_HELP, CMainFrame::ID_TRAY_HOME}) {
    desktop->answer_menu(command);
    desktop->right_click();
    backend->pump();
  }
  EXPECT_TRUE(frame->visible());
  const std::string site = "http://" + qel::wide_to_utf8(qel::CUrlParser::instance()->site_host());
  EXPECT_EQ((std::vector<std::string>{site + "/help/", site + "/"}), desktop->opened());
}

TEST_F(FrameLeaving, BalloonTextsAreCutToTheirFields) {
  create();
  const std::wstring title(100, L't'), text200(200, L'x'), text300(300, L'y');
  frame->ShowBalloon(title, text200);
  frame->ShowTrayBalloon(frame->handle(), title, text300);
  frame->ShowBalloon(L"done", L"short");
  ASSERT_EQ(4u, desktop->balloons().size());
  EXPECT_EQ(title.substr(0, 63), desktop->balloons()[1].title);
  EXPECT_EQ(text200.substr(0, 128), desktop->balloons()[1].text);
  EXPECT_EQ(title.substr(0, 63), desktop->balloons()[2].title);
  EXPECT_EQ(text300.substr(0, 255), desktop->balloons()[2].text);
  EXPECT_EQ(L"short", desktop->balloons()[3].text);
  // Every notice goes after two seconds where the desktop takes a time-out.
  for (const auto& balloon : desktop->balloons()) EXPECT_EQ(2000, balloon.timeout_ms);
}

// A desktop without a tray: notices become notifications and a right click
// on the caption opens the icon's menu; elsewhere it does not.
TEST_F(FrameLeaving, WithoutATrayTheCaptionCarriesTheMenu) {
  desktop->set_tray_available(false);
  create();
  EXPECT_FALSE(frame->tray_shown());
  ASSERT_EQ(1u, desktop->notifications().size());
  EXPECT_EQ(std::wstring(qel::ui_text[67]), desktop->notifications()[0].text);
  frame->ShowTrayBalloon(frame->handle(), L"上传完成", std::wstring(300, L'z'));
  ASSERT_EQ(2u, desktop->notifications().size());
  EXPECT_EQ(255u, desktop->notifications()[1].text.size());
  for (const auto& notice : desktop->notifications()) EXPECT_EQ(2000, notice.timeout_ms);
  EXPECT_TRUE(desktop->balloons().empty());

  const platform::ui::rect r = frame->window_rect();
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::right_up, point{r.left + 300, r.top + 300}));
  backend->pump();
  EXPECT_TRUE(desktop->menus().empty());

  desktop->answer_menu(CMainFrame::ID_TRAY_HOME);
  EXPECT_TRUE(backend->pointer(*frame, pointer_action::right_up, in_caption()));
  backend->pump();
  ASSERT_EQ(1u, desktop->menus().size());
  EXPECT_EQ(13u, desktop->menus()[0].menu.items().size());
  EXPECT_EQ(1u, desktop->opened().size());
}

TEST_F(FrameLeaving, WithATrayTheCaptionsRightClickIsLeftAlone) {
  create();
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::right_up, in_caption()));
  backend->pump();
  EXPECT_TRUE(desktop->menus().empty());
}

// ---- closing and leaving ----------------------------------------------------

TEST_F(FrameLeaving, ClosingWithPalletPausesAndHidesOrIconifiesWithoutATray) {
  for (bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "tray" : "no tray");
    desktop->set_tray_available(tray);
    create();
    set_pallet(true);
    start_movie();  // the movie runs
    frame->player_controller()->set_playing(true);
    movie->clear();
    backend->close(*frame);
    EXPECT_EQ((std::vector<std::string>{"<invoke name=\"playOrPause\"><arguments></arguments></invoke>"}),
              movie->requests());
    EXPECT_NE(0u, frame->handle());
    EXPECT_FALSE(frame->leaving());
    if (tray) {
      EXPECT_FALSE(frame->visible());
      EXPECT_NE(nullptr, desktop->tray());
    } else {
      EXPECT_EQ(platform::ui::window_state::minimised, frame->state());
    }
    // Not playing: nothing is asked of the movie.
    frame->player_controller()->set_playing(false);
    frame->show_normal();
    movie->clear();
    backend->close(*frame);
    EXPECT_TRUE(movie->requests().empty());
    EXPECT_TRUE(order.empty());
    frame.reset();
  }
}

// Without pallet the close box leaves as the menu's Exit does: the icon goes,
// the helper programs end, the frame closes at once when nobody is signed in
// to a running movie.
TEST_F(FrameLeaving, ClosingWithoutPalletLeavesAsExitDoes) {
  struct row {
    const char* how;
    bool close_box;
  };
  for (const row& r : {row{"close box", true}, row{"menu's Exit", false}}) {
    SCOPED_TRACE(r.how);
    order.clear();
    create();
    set_pallet(false);
    start_movie();  // started, nobody signed in
    if (r.close_box) {
      backend->close(*frame);
    } else {
      desktop->answer_menu(CMainFrame::ID_TRAY_EXIT);
      desktop->right_click();
      backend->pump();
    }
    EXPECT_EQ(nullptr, desktop->tray());
    EXPECT_EQ(nullptr, frame->web_api());
    EXPECT_EQ((std::vector<std::string>{"end_children"}), order);
    EXPECT_EQ(0u, frame->handle());
    frame.reset();
  }
}

TEST_F(FrameLeaving, TheScreenSaverIsRestoredOnlyWhenItWasSwitchedOff) {
  for (saver_state state : {saver_state::enabled, saver_state::not_enabled}) {
    SCOPED_TRACE(static_cast<int>(state));
    saver = state;
    saver_asked.clear();
    create();
    frame->ExitClient();
    const bool released = std::count(saver_asked.begin(), saver_asked.end(), "release") == 1;
    EXPECT_EQ(state == saver_state::enabled, released);
    frame.reset();
  }
}

// A signed-in user in a running movie: the movie is asked to close, after
// the helper programs were ended; the frame waits for it at most 5 s.
TEST_F(FrameLeaving, ASignedInMovieIsAskedToCloseAndWaitedForFiveSeconds) {
  create();
  frame->player_object().set_user(L"alice");
  start_movie();
  frame->ExitClient();
  EXPECT_EQ((std::vector<std::string>{"end_children", "closePcClient"}), order);
  EXPECT_NE(0u, frame->handle());
  EXPECT_TRUE(frame->leaving());
  EXPECT_EQ(nullptr, desktop->tray());

  // Meanwhile the frame's handlers do nothing: the web-API client is gone.
  const int row = frame->last_event_row();
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_EQ(row, frame->last_event_row());
  EXPECT_EQ(0u, backend->modal_runs());

  backend->advance(4999);
  EXPECT_NE(0u, frame->handle());
  backend->advance(1);
  EXPECT_EQ(0u, frame->handle());
  EXPECT_EQ(1, count("end_children"));
}

// A later copy's link while the frame waits for the movie's goodbye: the
// web-API client is gone, so nothing may be added (the title query would use
// it) and the closing window is not shown again; the later copy hears the
// refusal and the log says why. The real one-copy socket and receiver.
TEST_F(FrameLeaving, ALaterCopysLinkDuringTheGoodbyeWaitIsRefused) {
  create();
  frame->set_signed_in();
  frame->really_add = true;
  qel::copy_receiver receiver(
      *frame, [this] { return !frame->leaving(); }, [this](const std::wstring& l) { frame->OnCopyData(l); });
  ASSERT_TRUE(receiver.create());
  const fs::path folder = qel_test::fresh_dir("instance");
  platform::instance::single_instance first(folder, "orvane");
  ASSERT_TRUE(first.listen(receiver.handler()));
  frame->player_object().set_user(L"alice");
  start_movie();
  frame->show(false);
  frame->ExitClient();
  ASSERT_NE(0u, frame->handle());

  const std::string before = qel_test::log_text();
  const std::string link = "zavik://0123abcd-4567-89ab-cdef-0123456789ab|";
  platform::instance::single_instance second(folder, "orvane");
  std::future<platform::instance::forward_result> told =
      std::async(std::launch::async, [&] { return second.forward(link); });
  while (told.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) backend->pump();
  backend->pump();
  EXPECT_EQ(platform::instance::forward_result::refused, told.get());
  EXPECT_FALSE(frame->visible());
  EXPECT_TRUE(frame->by_uuid.empty());
  EXPECT_TRUE(frame->downloading_records().empty());
  const std::string log = qel_test::log_text().substr(before.size());
  EXPECT_NE(std::string::npos, log.find("the client is leaving: another copy's request with the link " + link))
      << log;

  // The start-up link comes straight to the frame: refused the same way.
  EXPECT_EQ(1, frame->OnCopyData(qel::utf8_to_wide(link)));
  EXPECT_TRUE(frame->by_uuid.empty());
  EXPECT_EQ(0u, backend->modal_runs());

  backend->advance(5000);
  EXPECT_EQ(0u, frame->handle());
}

// The movie's goodbye closes the frame before the five seconds are out.
TEST_F(FrameLeaving, TheMoviesGoodbyeClosesTheFrame) {
  for (const char* goodbye : {"quitcomplete", "quitComple"}) {
    SCOPED_TRACE(goodbye);
    order.clear();
    create();
    frame->player_object().set_user(L"alice");
    start_movie();
    frame->ExitClient();
    EXPECT_EQ((std::vector<std::string>{"end_children", "closePcClient"}), order);
    ASSERT_NE(0u, frame->handle());
    movie->command(goodbye);
    EXPECT_EQ(0u, frame->handle());
    backend->advance(5000);  // the timer went with the window
    EXPECT_EQ(1, count("end_children"));
    frame.reset();
  }
}

TEST_F(FrameLeaving, AMovieNotStartedClosesAtOnce) {
  create();
  frame->player_object().set_user(L"alice");
  frame->ExitClient();
  EXPECT_EQ((std::vector<std::string>{"end_children"}), order);
  EXPECT_EQ(0u, frame->handle());
}

// ---- power-off after all transfers --------------------------------------------

TEST_F(FrameLeaving, PowerGoesOffOnlyWhenDownloadsAndUploadsAreDone) {
  create();
  frame->downloads_finished = true;
  frame->CheckAllTransfersDone();
  EXPECT_EQ(0, power_offs);
  frame->uploads_finished = true;
  frame->CheckAllTransfersDone();
  EXPECT_EQ(1, power_offs);
}

// The views set their flag on their own threads and post the check: one
// power-off whichever comes last.
TEST_F(FrameLeaving, FlagsSetFromTwoThreadsGiveOnePowerOff) {
  create();
  std::thread downloads([&] {
    frame->downloads_finished = true;
    frame->post_call([](qel::view_frame& f) { f.ShutdownIfTransfersDone(); });
  });
  std::thread uploads([&] {
    frame->uploads_finished = true;
    frame->post_call([](qel::view_frame& f) { f.ShutdownIfTransfersDone(); });
  });
  downloads.join();
  uploads.join();
  backend->pump();
  EXPECT_EQ(1, power_offs);
}

// ---- playing ----------------------------------------------------------------

TEST_F(FrameLeaving, AnOnlineVideoPlaysWithTheBarShownAndThePlayingLook) {
  api.set_videos({site_video("good", true)});
  create();
  ASSERT_FALSE(frame->play_bar_shown());
  frame->messages.clear();
  frame->playItem(L"good", play_info_url());
  backend->pump();
  EXPECT_TRUE(frame->play_bar_shown());
  for (const wchar_t* name : {L"play_layout", L"play_button", L"voice_button", L"voice_slider"})
    EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(name))) << name;
  EXPECT_EQ(4096u, named(L"play_button").state());
  EXPECT_EQ(1, std::count(frame->messages.begin(), frame->messages.end(), qel::UM_REDRAW_CONTROL));
  EXPECT_EQ("标题 good", frame->player_controller()->title());
  EXPECT_TRUE(frame->player_object().is_started());
  EXPECT_EQ(0u, backend->modal_runs());
}

TEST_F(FrameLeaving, PlayingFailuresAreLoggedAndADataErrorIsShown) {
  api.set_videos({site_video("empty", false)});
  create();
  std::wstring shown;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    shown = dynamic_cast<CPromptDialog&>(d).box().text();
    d.end_dialog(platform::ui::IDOK);
  });
  frame->playItem(L"empty", play_info_url());
  EXPECT_EQ(L"播放列表不存在", shown);
  EXPECT_FALSE(frame->play_bar_shown());

  // A downloaded video that is not among the finished ones: only the line.
  const std::string before = qel_test::log_text();
  frame->playItem(L"not-downloaded", L"");
  const std::string log = qel_test::log_text().substr(before.size());
  EXPECT_NE(std::string::npos, log.find("CMainFrame::Onjinrituijian_buton_file_BtnClick--->std::exception:")) << log;
  EXPECT_EQ(1u, backend->modal_runs());
  EXPECT_FALSE(frame->play_bar_shown());
}

// No web view could be made, so there is no movie host: the user is told,
// and nothing looks as if a video played.
TEST_F(FrameLeaving, PlayingWithoutAMovieHostTellsTheUserAndShowsNoPlayingLooks) {
  api.set_videos({site_video("good", true)});
  parts.make_movie_host = [](platform::web::web_view*) { return std::unique_ptr<platform::movie::movie_host>(); };
  create();
  ASSERT_EQ(nullptr, frame->movie_host());
  const unsigned button_before = named(L"play_button").state();
  const std::wstring title_before = named(L"play_title").text();
  std::wstring shown;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    shown = dynamic_cast<CPromptDialog&>(d).box().text();
    d.end_dialog(platform::ui::IDOK);
  });
  frame->playItem(L"good", play_info_url());
  backend->pump();
  EXPECT_EQ(qel::ui_text[106], shown);
  EXPECT_EQ(1u, backend->modal_runs());
  EXPECT_FALSE(frame->play_bar_shown());
  EXPECT_FALSE(frame->player_page_shown());
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(named(L"play_layout")));
  EXPECT_EQ(button_before, named(L"play_button").state());
  EXPECT_EQ(title_before, named(L"play_title").text());
  EXPECT_FALSE(frame->player_object().is_started());
  EXPECT_TRUE(api.received(fakesite::web_api::play_info_path).empty());
}

// ---- the player's web view, made by the first play ----------------------------------

class FramePlayerWindow : public FrameLeaving {
 protected:
  void SetUp() override {
    FrameLeaving::SetUp();
    // Web views that tests play the page of; the real movie host over the
    // player's one.
    parts.make_web_view = [this]() -> std::unique_ptr<platform::web::web_view> {
      ++views_asked;
      if (no_more_views) return nullptr;
      auto view = std::make_unique<platform::web::web_view_double>();
      view->answer = [](const std::string&, std::string&) { return std::optional<std::string>(""); };
      views.push_back(view.get());
      return view;
    };
    parts.make_movie_host = qel::frame_parts().make_movie_host;
    qel::figures::set_collector([this](const std::string& line) { figures.push_back(line); });
  }
  void TearDown() override {
    qel::figures::set_collector(nullptr);
    FrameLeaving::TearDown();
  }
  // Signs in through the sign-in button's dialog, as a user does.
  void sign_in() {
    backend->push_modal_answer([this](platform::ui::dialog& d) {
      auto type = [&d](const wchar_t* edit, const std::string& text) {
        platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), edit), wide(text));
      };
      type(L"edit_name", api.current_account().username);
      type(L"edit_password", api.current_account().password);
      platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"button_denglu"));
    });
    platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
    ASSERT_TRUE(frame->signed_in());
  }
  static std::size_t find(const std::string& text, const std::string& what) { return text.find(what); }

  std::vector<platform::web::web_view_double*> views;  // [0] the comment page's
  int views_asked = 0;
  bool no_more_views = false;
  std::vector<std::string> figures;
};

// The client starts without the player's window; the first play makes it and
// loads the page, and what the user does between the click and the page's
// load (a volume change, a sign-in) reaches the page in order once it has.
TEST_F(FramePlayerWindow, TheFirstPlayMakesTheWindowAndThePageGetsWhatCameMeanwhileInOrder) {
  api.set_videos({site_video("good", true)});
  create();
  EXPECT_TRUE(views.empty());  // no web view before the first play
  EXPECT_EQ(nullptr, frame->movie_host());

  frame->playItem(L"good", play_info_url());
  ASSERT_EQ(1u, views.size());
  platform::web::web_view_double& page = *views[0];
  ASSERT_NE(nullptr, frame->movie_host());
  ASSERT_EQ(1u, page.loads().size());
  EXPECT_NE(std::string::npos, find(page.loads()[0].url, "player.html")) << page.loads()[0].url;
  EXPECT_TRUE(frame->player_object().is_started());
  EXPECT_TRUE(frame->player_page_shown());
  EXPECT_TRUE(frame->play_bar_shown());

  frame->player_controller()->set_volume(0.25f);
  sign_in();
  EXPECT_TRUE(page.scripts().empty());

  page.finish_load(page.loads()[0].url);
  const std::vector<std::string>& sent = page.scripts();
  ASSERT_EQ(3u, sent.size());
  EXPECT_EQ(0u, find(sent[0], "hostStart(")) << sent[0];
  EXPECT_EQ(0u, find(sent[1], "setVolume(\"0.25\")")) << sent[1];
  EXPECT_EQ(0u, find(sent[2], "userLogin(")) << sent[2];
  EXPECT_NE(std::string::npos, find(sent[2], api.current_account().username)) << sent[2];

  // The page plays.
  page.post_message(R"({"command": "run", "argument": ""})");
  EXPECT_TRUE(frame->player_controller()->is_playing());
  EXPECT_EQ(4096u, named(L"play_button").state());

  // A later play makes nothing new: the running page changes its video.
  frame->playItem(L"good", play_info_url());
  EXPECT_EQ(1u, views.size());
  EXPECT_EQ(1u, page.loads().size());
  EXPECT_EQ(0u, find(page.scripts().back(), "changeVideo(")) << page.scripts().back();
  page.post_message(R"({"command": "run", "argument": ""})");

  // The figures the bench reads: the memory before the first play, and each
  // play's time to its first "run".
  ASSERT_EQ(3u, figures.size());
  EXPECT_EQ(0u, find(figures[0], "peak memory before the first play ")) << figures[0];
  EXPECT_EQ(0u, find(figures[1], "play 1 playing after ")) << figures[1];
  EXPECT_EQ(0u, find(figures[2], "play 2 playing after ")) << figures[2];
}

// No web view for the player: the user is told, nothing plays, each play
// tries again; a user signed in does not make the leave wait for a goodbye.
TEST_F(FramePlayerWindow, WithoutAWebViewThePlayFailsAndLeavingDoesNotWait) {
  api.set_videos({site_video("good", true)});
  no_more_views = true;
  create();
  sign_in();
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(play);
    std::wstring told;
    backend->push_modal_answer([&](platform::ui::dialog& d) {
      told = dynamic_cast<CPromptDialog&>(d).box().text();
      d.end_dialog(platform::ui::IDOK);
    });
    frame->playItem(L"good", play_info_url());
    EXPECT_EQ(qel::ui_text[106], told);
    EXPECT_EQ(play, views_asked);  // each play tries again
    EXPECT_EQ(nullptr, frame->movie_host());
    EXPECT_FALSE(frame->player_object().is_started());
    EXPECT_FALSE(frame->play_bar_shown());
    EXPECT_FALSE(frame->player_page_shown());
  }
  EXPECT_TRUE(api.received(fakesite::web_api::play_info_path).empty());
  frame->ExitClient();
  EXPECT_EQ((std::vector<std::string>{"end_children"}), order);
  EXPECT_EQ(0u, frame->handle());
}

// Leaving before any play, signed in: no window was made, no goodbye is
// waited for.
TEST_F(FramePlayerWindow, LeavingBeforeAnyPlayDoesNotWait) {
  create();
  sign_in();
  frame->ExitClient();
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(nullptr, frame->movie_host());
  EXPECT_EQ((std::vector<std::string>{"end_children"}), order);
  EXPECT_EQ(0u, frame->handle());
}

// ---- the compact window's drag ---------------------------------------------------

TEST_F(FrameLeaving, TheCompactWindowDragsAboveItsPlayBar) {
  create();
  frame->set_borderless(true);
  const platform::ui::rect start = frame->window_rect();
  // 146 pixels above the bottom: the play bar's, no drag.
  const point on_bar{start.left + 50, start.bottom - 146};
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, on_bar));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::move, point{on_bar.x + 20, on_bar.y - 20}));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_up, point{on_bar.x + 20, on_bar.y - 20}));
  EXPECT_EQ(start, frame->window_rect());

  // 147 above, over the player's page too: the window follows, the release
  // is consumed.
  const point above{start.left + 50, start.bottom - 147};
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, above));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::move, point{above.x + 20, above.y - 10}));
  EXPECT_TRUE(backend->pointer(*frame, pointer_action::left_up, point{above.x + 20, above.y - 10}));
  EXPECT_EQ(start.left + 20, frame->window_rect().left);
  EXPECT_EQ(start.top - 10, frame->window_rect().top);

  // A still click reaches the control.
  const platform::ui::rect moved = frame->window_rect();
  const point still{moved.left + 50, moved.top + 40};
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, still));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_up, still));
  EXPECT_EQ(moved, frame->window_rect());
}

// ---- sign-in and add-download ----------------------------------------------------

TEST_F(FrameLeaving, TheSignInButtonSignsInAndHandsTheUserOn) {
  create();
  const std::wstring name = wide(api.current_account().username);
  const std::wstring password = wide(api.current_account().password);
  auto type = [](platform::ui::dialog& d, const wchar_t* edit, const std::wstring& text) {
    platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), edit), text);
  };
  // A wrong password keeps the dialog open; Escape leaves it signed out.
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    type(d, L"edit_name", name);
    type(d, L"edit_password", L"wrong");
    platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"button_denglu"));
    EXPECT_FALSE(d.ended());
    backend->escape(d);
  });
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_EQ(56, frame->last_event_row());
  EXPECT_FALSE(frame->signed_in());
  EXPECT_FALSE(frame->player_object().has_user());

  backend->push_modal_answer([&](platform::ui::dialog& d) {
    type(d, L"edit_name", name);
    type(d, L"edit_password", password);
    platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"button_denglu"));
    EXPECT_TRUE(d.ended()) << qel::wide_to_utf8(platform::skin::GetPluginByName(d.handle(), L"static_loginfo").text());
  });
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_TRUE(frame->signed_in());
  EXPECT_TRUE(frame->player_object().has_user());
  EXPECT_EQ(2u, backend->modal_runs());

  // Signed in, the button opens nothing.
  platform::skin::raise_event(named(L"btn_login"), platform::skin::clicked);
  EXPECT_EQ(2u, backend->modal_runs());
}

TEST_F(FrameLeaving, TheAddButtonsOpenTheAddDownloadDialog) {
  create();
  const std::wstring host = qel::CUrlParser::instance()->site_host();
  const std::wstring id = L"0123abcd-4567-89ab-CDEF-0123456789ab";
  for (const wchar_t* button : {L"xiazaizhong_tianjia", L"yixiazai_tianjia"}) {
    backend->push_modal_answer([&](platform::ui::dialog& d) {
      platform::skin::edit_text(platform::skin::GetPluginByName(d.handle(), L"xiazaizhong_tianjia_dizhi"),
                                L"  http://" + host + L"/v-" + id + L".html ");
      platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"tianjia_start_load"));
    });
    platform::skin::raise_event(named(button), platform::skin::clicked);
  }
  EXPECT_EQ((std::vector<std::wstring>{id, id}), frame->by_uuid);
  EXPECT_TRUE(frame->by_address.empty());
  EXPECT_EQ(2u, backend->modal_runs());
}

}  // namespace
