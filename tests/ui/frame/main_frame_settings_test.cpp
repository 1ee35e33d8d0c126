// The main frame's settings dialogs and protocol links, headless against the
// local site: the dialogs the frame holds run with its settings and save
// through them, the drop-down's settings entry closes it before its dialog
// runs, and a link adds one download row record (or prompts, or asks for a
// sign-in) with the title the site gives.
#include "client/controllers/config_controler.h"
#include "client/core/files.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/controllers/content_site.h"
#include "tests/platform/skin_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;
using platform::ui::dialog;

// The frame with what the tests look at opened up.
class test_frame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  using CMainFrame::downloaded_records_;
  using CMainFrame::downloading_records_;
  using CMainFrame::signed_in_;
};

// Settings notices: the shutdown type each save carried.
struct notices : Observer {
  // One entry per notice, in order, so the vector shows both how often the settings were saved and
  // with which type. Attach this to a config_controler, as update reads shuttype through that
  // type.
  std::vector<int> types;
  void update(Subject* s) override { types.push_back(dynamic_cast<qel::config_controler*>(s)->shuttype); }
};

// Gives a test a created frame on the program's own skin files, with a headless backend in place
// of real windows and doubles for the movie host and the screen saver.
class FrameSettings : public qel_test::content_site {
 protected:
  void SetUp() override {
    // Removed before the frame is constructed, so that nothing an earlier test saved is read back.
    fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
    const fs::path config = fs::path(QEL_PROGRAM_SKINS) / "VelmoraSkin" / "config.xml";
    skin = platform::skin::LoadStyleW(platform::from_path(config).c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
    parts.make_movie_host = [](platform::web::web_view*) {
      return std::make_unique<platform::movie::fake_movie_host>();
    };
    parts.make_screen_saver = [this] {
      return std::make_unique<platform::desktop::screen_saver_double>(platform::desktop::saver_state::not_enabled,
                                                                      &saver_asked);
    };
    // Reaching the end of the process counts as a failure of the test instead of taking the test
    // program down.
    parts.end_process = [](int code) { ADD_FAILURE() << "the process was ended with " << code; };
    frame = std::make_unique<test_frame>(parts);
    ASSERT_TRUE(frame->create());
    // Attached after create, so heard starts empty and holds what the test itself causes.
    frame->settings()->attach(&heard);
  }
  void TearDown() override {
    // The frame goes while the skin and heard still exist. Left to the destructor, heard would go
    // first, being declared after frame.
    frame.reset();
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
    content_site::TearDown();
  }

  platform::ui::headless_backend& ui() { return *backend; }
  // Looks a control up by name inside one window. The result converts to bool, which the tests use
  // to tell which dialog is open.
  static control find(platform::ui::window& w, const wchar_t* name) {
    return platform::skin::GetPluginByName(w.handle(), name);
  }
  // The settings as the file holds them.
  static qel::config_controler saved() {
    // A new object loaded from the file shows what was really written, not what the frame's own
    // settings hold in memory.
    qel::config_controler again;
    again.Load();
    return again;
  }

  // app takes ownership and deletes it; it stands before app because app's initialiser uses it.
  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  std::vector<std::string> saver_asked;
  std::unique_ptr<test_frame> frame;
  notices heard;
};

TEST_F(FrameSettings, TheShutdownDialogRunsOnTheFramesSettings) {
  std::wstring window;
  // The answer is queued before the dialog is opened, since the opening call does not return until
  // the dialog has closed. The answer runs inside that call and has to close the dialog itself.
  ui().push_modal_answer([&](dialog& d) {
    // The name is kept and compared after the dialog has closed, so the check also fails if the
    // answer never ran.
    window = find(d, L"shezhi_dingshiguanji_window2") ? L"shezhi_dingshiguanji_window2" : L"";
    platform::skin::click(find(d, L"dingshiguanji_check_qidong"));  // on: after the transfers
    platform::skin::click(find(d, L"dingshiguanji_queding"));
  });
  frame->ShowShutoffDialog();
  EXPECT_EQ(L"shezhi_dingshiguanji_window2", window);
  // Exactly one element: OK saved once, with type 2.
  EXPECT_EQ((std::vector<int>{2}), heard.types);
  EXPECT_EQ(2, saved().shuttype);
}

TEST_F(FrameSettings, TheSettingsDialogsSaveTheFramesSettings) {
  // Menu 153 and the player's "shutdownByTime" both run a settings dialog on
  // the frame's settings; OK saves once.
  const std::vector<std::pair<const char*, void (CMainFrame::*)()>> openers = {
      {"menu 153", &CMainFrame::ShowSettingsDialog},
      {"shutdownByTime", &CMainFrame::ShowSettingsForPlayer},
  };
  // The type the pass should save: 2 for the first opener, 3 for the second. Different values keep
  // the second pass from succeeding on what the first one left in the file.
  int type = 2;
  for (const auto& [what, open] : openers) {
    // Both passes start from a stored 1, which is neither expected result, so the dialog must have
    // changed it.
    frame->settings()->shuttype = 1;
    frame->settings()->Save();
    // Cleared after the Save above, whose own notice would otherwise be counted with the dialog's.
    heard.types.clear();
    ui().push_modal_answer([&, type](dialog& d) {
      ASSERT_TRUE(find(d, L"shezhi_xitongshezhi_window3")) << what;
      platform::skin::click(find(d, L"xitongshezhi_tab_guanji"));
      platform::skin::click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));  // on: type 2
      // In the second pass both radio buttons are clicked in turn and the later one wins, giving
      // 3.
      if (type == 3) platform::skin::click(find(d, L"dingshiguanji_radio_zhidingguanji"));
      platform::skin::click(find(d, L"xitongshezhi_queding"));
    });
    ((*frame).*open)();
    EXPECT_EQ((std::vector<int>{type}), heard.types) << what;
    EXPECT_EQ(type, saved().shuttype) << what;
    type = 3;
  }
}

TEST_F(FrameSettings, CancelledDialogsSaveNothing) {
  for (void (CMainFrame::*open)() :
       {&CMainFrame::ShowShutoffDialog, &CMainFrame::ShowSettingsDialog, &CMainFrame::ShowAboutDialog}) {
    // Counting the answer proves that the dialog really opened; without it, an opener that did
    // nothing would also save nothing and pass.
    int asked = 0;
    ui().push_modal_answer([&](dialog& d) {
      ++asked;
      ui().escape(d);
    });
    ((*frame).*open)();
    EXPECT_EQ(1, asked);
  }
  // Checked once after the three dialogs, as heard is not cleared between them.
  EXPECT_TRUE(heard.types.empty());
}

TEST_F(FrameSettings, TheDropDownsSettingsEntryClosesItBeforeItsDialogRuns) {
  // The menu opens with its top left corner at the cursor, so 300 and 200 come back as left and
  // top below.
  ui().set_cursor_pos({300, 200});
  frame->ShowSettingsMenu();
  CSheZhi& menu = frame->settings_menu();
  ASSERT_TRUE(menu.is_open());
  EXPECT_EQ(300, menu.window_rect().left);
  EXPECT_EQ(200, menu.window_rect().top);

  // Starts as true so that the check below fails if the dialog never runs and the answer never
  // sets it.
  bool menu_open_meanwhile = true;
  ui().push_modal_answer([&](dialog& d) {
    menu_open_meanwhile = menu.is_open();
    ASSERT_TRUE(find(d, L"shezhi_xitongshezhi_window3"));
    platform::skin::click(find(d, L"xitongshezhi_queding"));
  });
  platform::skin::click(find(menu, L"shezhi_xitongshezhi"));
  // Lets whatever the click has queued run before the results are looked at.
  ui().pump();
  EXPECT_FALSE(menu_open_meanwhile);
  EXPECT_FALSE(menu.is_open());
  EXPECT_EQ(1u, heard.types.size()) << "the drop-down's dialog saved the frame's settings";
}

// ---- links ------------------------------------------------------------------

class FrameLinks : public FrameSettings {
 protected:
  // Adds to the settings fixture one video the site can give a title for, and a frame that counts
  // as signed in without going through the dialog. downloads_finished starts as true so that a
  // test can see an added row turn it to false.
  void SetUp() override {
    FrameSettings::SetUp();
    fakesite::video known;
    known.uuid = "0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b";
    known.title = "Harbour at dusk";
    known.hd = {{"http://127.0.0.1:1/part1.mp4", "60"}};
    api.set_videos({known});
    frame->signed_in_ = true;
    frame->downloads_finished = true;
  }
  // The site's account typed into the sign-in dialog, and its button clicked.
  void sign_in_through(dialog& d) {
    // The account is read from the local site at the moment of typing, so the name and password
    // are the ones it currently holds.
    platform::skin::edit_text(find(d, L"edit_name"), qel::utf8_to_wide(api.current_account().username));
    platform::skin::edit_text(find(d, L"edit_password"), qel::utf8_to_wide(api.current_account().password));
    platform::skin::click(find(d, L"button_denglu"));
  }
  // The ids in list order, so comparing with an expected vector checks the order of the rows as
  // well as their presence.
  std::vector<std::wstring> downloading() const {
    std::vector<std::wstring> ids;
    for (const auto& r : frame->downloading_records_) ids.push_back(r->id);
    return ids;
  }
  // How often the client's log holds the text (the engine's log, written
  // by its own threads, lies beside it: offsets into the whole would move).
  static int in_log(const std::string& text) {
    // The log is read anew on each call and keeps growing, so callers take a count before the
    // action and compare with it afterwards.
    const std::string log = qel_test::log_text();
    int n = 0;
    // The search resumes behind the match, so overlapping matches are not counted: "aa" occurs
    // twice in "aaaa", not three times.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
  }
};

TEST_F(FrameLinks, ALinkIsFoundAnywhereInTheText) {
  struct link_case {
    const char* what;
    std::wstring text;
    // What OnCopyData returns: 1 if the text holds a link, 0 if not.
    int result;
    std::wstring added;  // "" for none
  };
  const std::wstring known = L"0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b";
  const link_case cases[] = {
      {"nothing after the bar", L"zavik://" + known + L"|", 1, known},
      {"no bar", L"zavik://11111111-2222-3333-4444-555555555555", 0, L""},
      {"another scheme", L"orvane://demo01|ZGVtbw==", 0, L""},
      {"empty", L"", 0, L""},
      {"a quoted argument with text before", L"open \"zavik://aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee|ZGVtbw==\"", 1,
       L"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"},
      {"upper-case digits", L"zavik://AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE|x", 1,
       L"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"},
  };
  // Grows along with the cases, as the rows are not cleared in between. The expected length goes
  // 1, 1, 1, 1, 2, 3, so a refused text must also leave the earlier rows alone.
  std::vector<std::wstring> expected;
  for (const link_case& c : cases) {
    EXPECT_EQ(c.result, frame->OnCopyData(c.text)) << c.what;
    if (!c.added.empty()) expected.push_back(c.added);
    EXPECT_EQ(expected, downloading()) << c.what;
  }
  EXPECT_FALSE(frame->downloads_finished);
  for (const auto& r : frame->downloading_records_) EXPECT_EQ(1, r->state);
  // The id in another case is another download.
  EXPECT_TRUE(frame->IsDownloadListed(L"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
  // Differs from a listed id in the case of its last digit alone, which is enough to make it
  // unlisted: ids are compared exactly.
  EXPECT_FALSE(frame->IsDownloadListed(L"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeeE"));
}

TEST_F(FrameLinks, TheRowGetsTheSitesTitleAndTheFolderWithoutItsSeparator) {
  // stored is the folder as the settings hold it, shown is the folder as the row's log line should
  // give it.
  struct folder_case {
    std::wstring stored, shown;
  };
  const folder_case cases[] = {{L"/home/u/Videos/", L"/home/u/Videos"},
                               {L"/home/u/Videos", L"/home/u/Videos"},
                               {L"", L""}};
  int n = 0;
  for (const folder_case& c : cases) {
    frame->settings()->path = c.stored;
    // The cases use the same id, so the earlier row is removed to make the id new again.
    frame->downloading_records_.clear();
    // The row's texts are checked through the log. The closing quote belongs to the searched text,
    // so a folder still ending in its separator would not match.
    const std::string line = "row 0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b: \"Harbour at dusk\" 高清 \"" +
                             qel::wide_to_utf8(c.shown) + "\"";
    // The first two cases produce the same line, so the second must find one more than the first
    // left behind, not just one.
    const int before = in_log(line);
    frame->AddDownloadByUuid(L"0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b");
    EXPECT_EQ(before + 1, in_log(line)) << ++n << ": " << qel_test::log_text();
  }
}

TEST_F(FrameLinks, ATitleReplyThatDoesNotParseLeavesTheRowWithoutTexts) {
  for (const std::string body : {"<html>not xml", ""}) {
    // Replaces the site's reply to the title request, first with text that is no XML and then with
    // an empty body.
    api.http().on("POST", fakesite::web_api::down_info_path, fakesite::reply::text(body));
    frame->downloading_records_.clear();
    const std::size_t asked = api.received(fakesite::web_api::down_info_path).size();
    const std::string failed = "no title for 0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b";
    // Ends at the quote that opens the folder, so the match needs an empty title and quality but
    // leaves the folder free.
    const std::string empty_row = "row 0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b: \"\"  \"";
    const int failed_before = in_log(failed), empty_before = in_log(empty_row);
    frame->AddDownloadByUuid(L"0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b");
    // The row is added although its title could not be had.
    EXPECT_EQ(1u, frame->downloading_records_.size()) << body;
    // One request more than before: a bad reply is not followed by a second try.
    EXPECT_EQ(asked + 1, api.received(fakesite::web_api::down_info_path).size());
    EXPECT_EQ(failed_before + 1, in_log(failed)) << body;
    EXPECT_EQ(empty_before + 1, in_log(empty_row)) << body;
  }
}

TEST_F(FrameLinks, TheSameLinkTwiceAddsOnceThenPromptsOnce) {
  const std::wstring link = L"zavik://0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b|";
  ASSERT_EQ(1, frame->OnCopyData(link));
  int prompts = 0;
  ui().push_modal_answer([&](dialog& d) {
    ++prompts;
    // The link comes a third time while its prompt is open: no second one.
    EXPECT_EQ(1, frame->OnCopyData(link));
    platform::skin::click(find(d, L"promptdialog_button_queding"));
  });
  // The result is 1 again although no row is added: it says that the text held a link, not that a
  // download began.
  EXPECT_EQ(1, frame->OnCopyData(link));
  EXPECT_EQ(1, prompts);
  EXPECT_EQ(1u, frame->downloading_records_.size());
}

// Signed out, a link opens the sign-in dialog: cancelled, nothing is added
// and the link is not kept; signed in through it, the download is added.
TEST_F(FrameLinks, WithoutASignInTheLinkAsksForOneFirst) {
  // Takes back the signed-in state that SetUp gave the frame.
  frame->signed_in_ = false;
  const std::wstring link = L"zavik://0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b|";
  int dialogs = 0;
  ui().push_modal_answer([&](dialog& d) {
    ++dialogs;
    EXPECT_TRUE(find(d, L"button_denglu"));
    ui().escape(d);
  });
  // A cancelled sign-in still gives 1, as the link itself was recognised.
  EXPECT_EQ(1, frame->OnCopyData(link));
  EXPECT_EQ(1, dialogs);
  EXPECT_FALSE(frame->signed_in_);
  EXPECT_TRUE(frame->downloading_records_.empty());
  // Still the true set in SetUp; a cancelled link must not mark downloads as under way.
  EXPECT_TRUE(frame->downloads_finished);

  ui().push_modal_answer([&](dialog& d) {
    ++dialogs;
    sign_in_through(d);
  });
  EXPECT_EQ(1, frame->OnCopyData(link));
  // dialogs runs on through both halves: one cancelled and one signed in make 2.
  EXPECT_EQ(2, dialogs);
  EXPECT_TRUE(frame->signed_in_);
  EXPECT_EQ(std::vector<std::wstring>{L"0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b"}, downloading());
}

// Links that come while the sign-in dialog is open (here an earlier link's)
// wait for it rather than being lost: dropped, and logged, when it is
// cancelled; added once it closes signed in. No second dialog opens, and the
// same link twice waits once.
TEST_F(FrameLinks, LinksWhileTheSignInDialogIsOpenWaitForIt) {
  fakesite::video known, other;
  known.uuid = "0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b";
  other.uuid = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d";
  api.set_videos({known, other});
  frame->signed_in_ = false;
  const std::wstring first = L"zavik://0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b|";
  const std::wstring second = L"zavik://1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d|";
  const std::string dropped = "the link of the video 1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d that waited is dropped";
  // Taken once at the start; both later checks compare with this same count.
  const int dropped_before = in_log(dropped);
  int dialogs = 0;

  ui().push_modal_answer([&](dialog& d) {
    ++dialogs;
    // Sent from inside the first link's dialog. The call returns 1 at once, with the link put
    // aside rather than added.
    EXPECT_EQ(1, frame->OnCopyData(second));
    EXPECT_EQ(1, frame->OnCopyData(second));
    ui().escape(d);
  });
  EXPECT_EQ(1, frame->OnCopyData(first));
  EXPECT_EQ(1, dialogs);
  EXPECT_TRUE(downloading().empty());
  // One more, not two, though the link came twice: the repeat was not put aside again.
  EXPECT_EQ(dropped_before + 1, in_log(dropped));

  ui().push_modal_answer([&](dialog& d) {
    ++dialogs;
    // Comes before the sign-in is typed, so it has to wait until the dialog closes.
    EXPECT_EQ(1, frame->OnCopyData(second));
    sign_in_through(d);
  });
  EXPECT_EQ(1, frame->OnCopyData(first));
  EXPECT_EQ(2, dialogs);
  EXPECT_TRUE(frame->signed_in_);
  // The waiting link is added ahead of the one that opened the dialog, so second's id stands
  // before first's.
  EXPECT_EQ((std::vector<std::wstring>{L"1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d", L"0f3a9c2e-5b7d-41e6-a8c0-9d1b2e3f4a5b"}),
            downloading());
  // Still only the one from the cancelled round: this time the waiting link was added, not
  // dropped.
  EXPECT_EQ(dropped_before + 1, in_log(dropped));
}

TEST_F(FrameLinks, AnAddressDownloadIsNamedByANewIdAndTitledByItsLastElement) {
  struct address_case {
    std::wstring address, title;
  };
  // The title is what follows the last slash: clip.mp4 for the first address, nothing for the
  // second, which ends in a slash.
  const address_case cases[] = {{L"http://h/media/clip.mp4", L"clip.mp4"}, {L"http://h/", L""}};
  for (const address_case& c : cases) {
    frame->downloading_records_.clear();
    frame->AddDownloadByAddress(c.address);
    // Fatal on a mismatch because front() below needs a row to exist.
    ASSERT_EQ(1u, frame->downloading_records_.size());
    const auto& r = *frame->downloading_records_.front();
    EXPECT_EQ(c.title, r.title);
    EXPECT_EQ(1, r.state);
    // The new id is 32 upper-case hexadecimal digits without hyphens, unlike the 36-character ids
    // that links carry.
    ASSERT_EQ(32u, r.id.size());
    EXPECT_EQ(std::wstring::npos, r.id.find_first_not_of(L"0123456789ABCDEF")) << qel::wide_to_utf8(r.id);
  }
}

}  // namespace
