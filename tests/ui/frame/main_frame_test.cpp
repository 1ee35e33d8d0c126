// The main frame headless, against the local site: its creation in order
// (views, web-API client, controllers, settings observers, player, screen
// saver), refused and fatal creations, the operations built with it, and the
// toolkit events reaching their rows.
#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/shutdown_controler.h"
#include "client/core/files.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"
#include "client/transfer/player_controler.h"
#include "client/transfer/upload_controler.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/views/make_view.h"
#include "client/ui/volume_bar.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/web/web_view_double.h"
#include "tests/controllers/content_site.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace fs = boost::filesystem;
using platform::desktop::saver_state;
using platform::skin::control;

std::wstring program_skin(const std::string& name) {
  return platform::from_path(fs::path(QEL_PROGRAM_SKINS) / name / "config.xml");
}
std::wstring frame_test_skin() {
  return platform::from_path(fs::path(QEL_UI_TEST_SKINS) / "frame" / "config.xml");
}

// Fixture for a whole frame on the headless backend. SetUp fills `parts` with factories that
// record what the frame asks for; a test may still change a member such as `saver`, `failing_kind`
// or the skin, and then create() builds the frame from `parts`. What a test sets after create()
// comes too late for the creation itself.
class MainFrame : public qel_test::content_site {
 protected:
  void SetUp() override {
    // A save by an earlier test would otherwise be read here as this test's settings. It also lets
    // a test take the file's existence after create() as proof that creation saved.
    fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
    use_skin(program_skin("VelmoraSkin"));
    // The kind is recorded before the throw, so a failing view still appears in `kinds`. The
    // default `failing_kind` of 0 matches none of the kinds 1 to 7, so nothing fails unless a test
    // asks for it.
    parts.make_view = [this](int kind) {
      kinds.push_back(kind);
      if (kind == failing_kind) throw std::runtime_error("no memory for the view");
      return qel::make_view(kind);
    };
    // Ownership goes to the caller; `movie` is a borrowed pointer for looking at the host. It
    // stays null until this factory runs, which is how a test tells that no host has been made
    // yet.
    parts.make_movie_host = [this](platform::web::web_view*) {
      auto host = std::make_unique<platform::movie::fake_movie_host>();
      movie = host.get();
      return host;
    };
    // The state is taken from `saver` when the frame calls this, so a test sets it before
    // create(). The double writes its requests through the pointer to `saver_asked`, which is
    // declared before `frame` and therefore outlives it.
    parts.make_screen_saver = [this] {
      return std::make_unique<platform::desktop::screen_saver_double>(saver, &saver_asked);
    };
    // Recording the code in place of exiting lets create() return after a fatal failure, so the
    // test can look at what was left.
    parts.end_process = [this](int code) { ended.push_back(code); };
  }
  // The order matters: the frame goes while its skin is still loaded, then the application lets go
  // of the skin, and then the handle is released. The site's own teardown comes last.
  void TearDown() override {
    frame.reset();
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    content_site::TearDown();
  }

  // Swaps the skin while no frame is using it. The old handle is withdrawn from the application
  // before its release. If the load fails, `skin` is 0 and no application skin is set; the
  // assertion leaves this function alone, not its caller, though gtest skips the test body when
  // that happens during SetUp.
  void use_skin(const std::wstring& config) {
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    skin = platform::skin::LoadStyleW(config.c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
  }

  // Creates the frame; what the log got meanwhile goes to `created_log`.
  bool create() {
    const std::string before = qel_test::log_text();
    // The new frame is constructed before the assignment destroys an old one, so a test that needs
    // the old frame gone first resets `frame` itself.
    frame = std::make_unique<CMainFrame>(parts);
    const bool made = frame->create();
    // The log is cumulative: cutting off as many characters as it held before leaves what was
    // added since.
    created_log = qel_test::log_text().substr(before.size());
    return made;
  }

  control named(const wchar_t* name) { return platform::skin::GetPluginByName(frame->handle(), name); }

  // `app` takes ownership of the backend and this pointer merely borrows it. The declaration order
  // counts: `backend` must be initialised before `app`, and `frame`, declared later, is destroyed
  // before both.
  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  std::vector<int> kinds;
  int failing_kind = 0;
  platform::movie::fake_movie_host* movie = nullptr;
  saver_state saver = saver_state::not_enabled;
  std::vector<std::string> saver_asked;
  std::vector<int> ended;
  std::unique_ptr<CMainFrame> frame;
  std::string created_log;
};

// Where each text starts in the log, in the order given; npos for a missing one.
std::vector<std::size_t> positions(const std::string& log, const std::vector<std::string>& lines) {
  std::vector<std::size_t> at;
  std::size_t from = 0;
  for (const std::string& line : lines) {
    // A miss stores npos and stops the search, so the result ends early. For a log "a c" and the
    // texts a, b, c it is {0, npos}: two entries, the last one naming the missing text.
    from = log.find(line, from);
    at.push_back(from);
    if (from == std::string::npos) break;
    // Searching on from behind the match makes a text listed twice need two occurrences, as the
    // two hot_album_controler lines do.
    from += line.size();
  }
  return at;
}

TEST_F(MainFrame, CreatesViewsServerAndControllersInOrder) {
  ASSERT_TRUE(create());
  EXPECT_TRUE(ended.empty());

  // View 5 is made ahead of the others; the rest follow by number.
  EXPECT_EQ((std::vector<int>{5, 1, 2, 3, 4, 6, 7}), kinds);
  for (int kind = 1; kind <= 7; ++kind) {
    ASSERT_NE(nullptr, frame->view_of_kind(kind)) << kind;
    EXPECT_EQ(frame.get(), frame->view_of_kind(kind)->frame()) << kind;
  }

  const std::vector<std::string> lines = {
      "CMainFrame::__Create()--->初始化视图",
      "CMainFrame::__Create()--->初始化控制器",
      "CMainFrame::__Create()--->server创建成功",
      "CMainFrame::__Create()--->newest_recommand_controler创建成功",
      "CMainFrame::__Create()--->player_controler创建成功",
      "CMainFrame::__Create()--->user创建成功",
      "CMainFrame::__Create()--->hot_album_controler创建成功",
      "CMainFrame::__Create()--->hot_album_controler创建成功",
      "CMainFrame::__Create()--->search_controler创建成功",
      "CMainFrame::__Create()--->upload_controler创建成功",
      "CMainFrame::__Create()--->my_videos_controler创建成功",
      "CMainFrame::__Create()--->download_controler创建成功",
      "CMainFrame::__Create()--->m_my_msgCtrl创建成功",
      "=====================================StartNow!",
  };
  const std::vector<std::size_t> at = positions(created_log, lines);
  // Catches a miss before the last line: if the third of the 14 is missing, `at` has 3 entries and
  // lines[2] is reported. A miss of the last line gives full length, so the next check looks at
  // the final entry for npos.
  ASSERT_EQ(lines.size(), at.size()) << "missing or out of order: " << lines[at.size() - 1] << "\n" << created_log;
  EXPECT_NE(std::string::npos, at.back()) << "missing or out of order: " << lines.back() << "\n" << created_log;

  // The hot-album page and the albums of a search have a controller each,
  // reporting to their own views.
  ASSERT_NE(nullptr, frame->hot_albums);
  ASSERT_NE(nullptr, frame->found_albums);
  EXPECT_NE(frame->hot_albums, frame->found_albums);
  EXPECT_EQ(frame->view_of_kind(3), frame->hot_albums->list_view());
  EXPECT_EQ(frame->view_of_kind(1), frame->found_albums->list_view());
  EXPECT_NE(nullptr, frame->newest);
  EXPECT_NE(nullptr, frame->search);
  EXPECT_NE(nullptr, frame->comment_controller());

  // A save of the settings tells common, download, upload and shutdown, in
  // that order; the one at start set the shutdown mode back to none.
  const std::list<Observer*> expected = {static_cast<Observer*>(frame->common_controller()),
                                         static_cast<Observer*>(frame->download_controller()),
                                         static_cast<Observer*>(frame->upload_controller()),
                                         static_cast<Observer*>(frame->shutdown_controller())};
  EXPECT_EQ(expected, frame->settings()->observers());
  EXPECT_EQ(1, frame->settings()->shuttype);
  EXPECT_TRUE(fs::exists(platform::to_path(qel::app_data_folder()) / "config.xml"));

  // The player object handed to the player controller; its window and
  // movie host wait for the first play.
  EXPECT_EQ(&frame->player_object(), frame->player_controller()->player());
  EXPECT_FALSE(frame->player_object().movie_path().empty());
  EXPECT_EQ(nullptr, movie);
  EXPECT_EQ(nullptr, frame->movie_host());
  EXPECT_EQ(std::string::npos, created_log.find("CreatePlayerWnd")) << created_log;
  ASSERT_NE(nullptr, frame->volume());
  // Made, it is the player object's host, and routes the movie's reports.
  ASSERT_TRUE(frame->CreatePlayer());
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(movie, frame->movie_host());
  EXPECT_TRUE(movie->on_fs_command && movie->on_flash_call);

  // The start page asks the site for the first page of recommendations.
  EXPECT_TRUE(wait_until([&] { return !api.received(fakesite::web_api::recommend_path).empty(); }));
  EXPECT_EQ((std::vector<std::string>{"1"}), pages_asked(fakesite::web_api::recommend_path));

  // Shown, borderless, with the skin window's size.
  EXPECT_TRUE(frame->visible());
  EXPECT_TRUE(frame->borderless());
  EXPECT_EQ(frame->controls().MainFrame_Window.width(), frame->window_rect().width());
  EXPECT_EQ(frame->controls().MainFrame_Window.height(), frame->window_rect().height());
  EXPECT_EQ(std::wstring(qel::ui_text[4]), frame->title());
}

TEST_F(MainFrame, TheScreenSaverIsSwitchedOffOnlyWhenActive) {
  struct row {
    saver_state state;
    bool switched_off;
  };
  for (const row& r : {row{saver_state::enabled, true}, row{saver_state::not_enabled, false},
                       row{saver_state::not_available, false}}) {
    SCOPED_TRACE(static_cast<int>(r.state));
    saver = r.state;
    // The requests pile up across rows; without this the "inhibit" of the first row would be found
    // in the two after it.
    saver_asked.clear();
    ASSERT_TRUE(create());
    EXPECT_EQ(r.switched_off, frame->screen_saver_was_active());
    EXPECT_EQ(r.switched_off, frame->screen_saver().switched_off());
    const bool inhibited = std::find(saver_asked.begin(), saver_asked.end(), "inhibit") != saver_asked.end();
    EXPECT_EQ(r.switched_off, inhibited);
    frame.reset();
  }
}

TEST_F(MainFrame, UnreadableSettingsShowThePromptAndCreationGoesOn) {
  // The unclosed tags make this malformed XML.
  qel_test::write_file(platform::to_path(qel::app_data_folder()) / "config.xml", "<config><broken");
  std::wstring shown;
  // Queued before create(), because the prompt runs modally inside it. The cast to a reference
  // throws if the dialog is of another type.
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    shown = dynamic_cast<CPromptDialog&>(d).box().text();
    d.end_dialog(platform::ui::IDOK);
  });
  ASSERT_TRUE(create());
  EXPECT_EQ(1u, backend->modal_runs());
  EXPECT_EQ(std::wstring(qel::ui_text[63]), shown);
  EXPECT_NE(std::string::npos, created_log.find("读取配置文件失败")) << created_log;
  EXPECT_NE(nullptr, frame->download_controller());
}

// SetUp has removed config.xml, so creation starts here with no settings file at all; that case
// shows no prompt, unlike the malformed file above.
TEST_F(MainFrame, ReadableSettingsShowNoPrompt) {
  ASSERT_TRUE(create());
  EXPECT_EQ(0u, backend->modal_runs());
}

TEST_F(MainFrame, ARefusedSkinWindowRefusesTheFrameWithNothingMade) {
  struct row {
    const char* what;
    std::wstring skin;  // empty: no skin at all
  };
  for (const row& r : {row{"no skin", L""}, row{"no MainFrame_Window", qel_test::test_skin_config()}}) {
    SCOPED_TRACE(r.what);
    if (r.skin.empty()) {
      // `skin` keeps its handle here; the next use_skin() or TearDown releases it.
      qel::set_app_skin(0);
    } else {
      use_skin(r.skin);
    }
    kinds.clear();
    EXPECT_FALSE(create());
    EXPECT_EQ(0u, frame->handle());
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(nullptr, frame->web_api());
    EXPECT_EQ(nullptr, frame->download_controller());
    EXPECT_EQ(nullptr, frame->settings());
    EXPECT_NE(std::string::npos,
              created_log.find("CMainFrame::OnCreate--->DirectUI的MainFrame_Window窗口与Win32窗口进行绑定失败"));
    // A refused window is reported through the false result alone, whereas a view that cannot be
    // made also ends the process.
    EXPECT_TRUE(ended.empty());
  }
}

TEST_F(MainFrame, AViewThatCannotBeMadeEndsTheProcessWithItsLine) {
  // Views 5, 1 and 2 have been made by the time kind 3 fails.
  failing_kind = 3;
  EXPECT_FALSE(create());
  EXPECT_EQ((std::vector<int>{-1}), ended);
  EXPECT_NE(std::string::npos, created_log.find("CMainFrame::InitView--->no memory for the view程序退出"))
      << created_log;
  EXPECT_EQ(std::string::npos, created_log.find("初始化控制器"));
  EXPECT_EQ(nullptr, frame->web_api());
}

TEST_F(MainFrame, TheProcessReallyEndsWithMinusOne) {
  // In this style the child process runs the test binary afresh up to the statement, rather than
  // continuing from a fork of a process that may have other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  failing_kind = 5;
  // Puts the default back in place of the recorder from SetUp, so the child process really exits.
  parts.end_process = qel::frame_parts().end_process;
  // The exit status keeps the low 8 bits: -1 is seen as 255.
  EXPECT_EXIT(create(), ::testing::ExitedWithCode(255), "");
}

// A skin with few of the frame's names: the rest stay null and the frame
// works around them.
class MainFrameOnATestSkin : public MainFrame {
 protected:
  // The base loads the program's skin first; it is replaced before any frame exists, so the frame
  // binds to the test skin's names.
  void SetUp() override {
    MainFrame::SetUp();
    use_skin(frame_test_skin());
    ASSERT_TRUE(create());
  }
  platform::ui::LRESULT raise(const wchar_t* name, int code, std::intptr_t arg1 = 0, std::intptr_t arg2 = 0) {
    const control c = named(name);
    EXPECT_TRUE(c) << name;
    return platform::skin::raise_event(c, code, arg1, arg2);
  }
};

TEST_F(MainFrameOnATestSkin, MissingNamesStayNull) {
  EXPECT_TRUE(frame->controls().MainFrame_Window);
  EXPECT_TRUE(frame->controls().sys_max);
  EXPECT_TRUE(frame->controls().xiazaizhong_listboxex);
  EXPECT_FALSE(frame->controls().player_obj);
  EXPECT_FALSE(frame->controls().jinrituijian);
  EXPECT_FALSE(frame->controls().btn_login);
  EXPECT_TRUE(frame->visible());
  // No placeholder: the player window cannot be made (the movie host may
  // still be, as this fixture's does not need it).
  const std::string before = qel_test::log_text();
  frame->CreatePlayer();
  EXPECT_NE(std::string::npos,
            qel_test::log_text().substr(before.size()).find("CMainFrame::CreatePlayer--->CreatePlayerWnd调用失败"));
}

TEST_F(MainFrameOnATestSkin, EventsReachTheirRows) {
  using namespace platform::skin;
  struct row {
    const wchar_t* name;
    int code;
    int table_row;  // 0: none
  };
  const row rows[] = {
      {L"voice_button", pointer_enter, 38},
      {L"voice_button", pointer_leave, 39},
      {L"voice_button", clicked, 116},
      {L"voice_slider", slider_moved, 117},
      {L"jinrituijian_buton_back_17", clicked, 29},
      {L"jinrituijian_buton_back_17", pointer_move, 32},
      {L"jinrituijian_buton_back_17", pointer_leave, 33},
      // The transfer lists' chosen items never reach rows 99 and 105.
      {L"xiazaizhong_listboxex", item_chosen, 68},
      {L"yixiazai_listboxex", item_chosen, 69},
      {L"yixiazai_listboxex", item_activated, 106},
      {L"xiazaizhong_listboxex", list_pointer_enter, 21},
      // No wildcard: only the node named exactly so.
      {L"impnode_template_", tree_toggled, 120},
      {L"impnode_template_2", tree_toggled, 0},
      {L"sys_min", clicked, 1},
      {L"sys_max", check_toggled, 2},
      {L"no_row_button", clicked, 0},
      {L"voice_button", item_chosen, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name, r.name + wcslen(r.name)) + " " + std::to_string(r.code));
    // The event carries the control's own word as its second argument, and a handled event returns
    // 0 just as one without a row does.
    EXPECT_EQ(0, raise(r.name, r.code, 0, static_cast<std::intptr_t>(named(r.name).word())));
    // Rows expecting 0 come after rows that matched, so an event without a row must set the value
    // back to 0: impnode_template_2 follows a match of 120.
    EXPECT_EQ(r.table_row, frame->last_event_row());
  }
}

TEST_F(MainFrameOnATestSkin, TheCommentCountReachesItsLabel) {
  frame->view_of_kind(7)->set_count(12);
  EXPECT_EQ(L"12", named(L"wodexiaoxi_count").text());
  frame->SetLabelText(L"no_such_label", L"nothing");  // no label: nothing happens
}

// A drag that starts in the caption moves the frame and is consumed; a press
// and release there without a move is the control's; a drag from the page
// area moves nothing.
TEST_F(MainFrameOnATestSkin, TheCaptionDragsTheWindow) {
  using platform::ui::pointer_action;
  using platform::ui::point;
  const platform::ui::rect start = frame->window_rect();
  const point in_caption{start.left + 100, start.top + 10};
  // The result tells whether the frame consumed the action. With a drag of (30, 20), press and
  // move are still passed on and the release is consumed; the window's corner shifts by the same
  // 30 and 20.
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, in_caption));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::move, point{in_caption.x + 30, in_caption.y + 20}));
  EXPECT_TRUE(backend->pointer(*frame, pointer_action::left_up, point{in_caption.x + 30, in_caption.y + 20}));
  EXPECT_EQ(start.left + 30, frame->window_rect().left);
  EXPECT_EQ(start.top + 20, frame->window_rect().top);

  const platform::ui::rect moved = frame->window_rect();
  const point still{moved.left + 100, moved.top + 10};
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, still));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_up, still));
  EXPECT_EQ(moved, frame->window_rect());

  // Taken from `moved`, since the window no longer stands where it started; 200 below the top is
  // outside the caption, where 10 was inside.
  const point in_page{moved.left + 100, moved.top + 200};
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_down, in_page));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::move, point{in_page.x + 30, in_page.y}));
  EXPECT_FALSE(backend->pointer(*frame, pointer_action::left_up, point{in_page.x + 30, in_page.y}));
  EXPECT_EQ(moved, frame->window_rect());
}

}  // namespace
