// The scheduled-shutdown dialog on the headless back end with the program's
// skins: what it loads, what OK saves, the radios and the time list, Cancel.
#include "client/ui/dialogs/mini_shutoff.h"

#include "client/core/files.h"
#include "client/core/ui_text.h"
#include "client/ui/prompt_dialog.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/dialogs/settings_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace platform::skin;
using platform::ui::dialog;

using notices_list = std::vector<std::pair<int, int>>;

// Each test stores settings, opens the dialog through run, and then reads three witnesses:
// do_modal's result, the notices (type and minutes, sent when settings are saved) and armed, the
// countdown times in milliseconds.
class MiniShutoff : public qel_test::settings_dialog_test {
 protected:
  // Puts the settings and their file into a known state. The two recorders are emptied after the
  // Save, so whatever they hold later comes from the dialog's run alone.
  void store(int shuttype, int time) {
    settings.autorun = false;
    settings.shuttype = shuttype;
    settings.time = time;
    settings.Save();
    notices.seen.clear();
    armed.clear();
  }
  // Runs the dialog; the user does what act says, then clicks `last`.
  int run(std::function<void(dialog&)> act, const wchar_t* last = L"dingshiguanji_queding") {
    shutoff.set_config(&settings);
    // The answer has to be queued before do_modal, which plays it while the dialog is open. With a
    // null `last`, act must end the dialog itself, as the Escape tests do.
    ui().push_modal_answer([act, last](dialog& d) {
      act(d);
      if (last) click(find(d, last));
    });
    return shutoff.do_modal();
  }
  static control time_list(dialog& d) { return find(d, L"dingshiguanji_time"); }

  CMiniShutoff shutoff;
};

TEST_F(MiniShutoff, OpensAsSavedAndOkSavesTheSameAgain) {
  store(3, 45);
  EXPECT_EQ(platform::ui::IDOK, run([](dialog& d) {
              EXPECT_EQ(1, find(d, L"dingshiguanji_check_qidong").check());
              EXPECT_EQ(1, find(d, L"dingshiguanji_radio_shijian").check());
              EXPECT_EQ(0, find(d, L"dingshiguanji_radio_renwu").check());
              EXPECT_EQ(L"45分钟后", time_list(d).chosen_text());
              // The list opens disabled even though the timed radio is checked. Only a click on
              // that radio enables it, which is why later tests click it before choosing a time.
              EXPECT_FALSE(time_list(d).enabled());
            }));
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ((notices_list{{3, 45}}), notices.seen);
  // OK with type 3 arms the countdown once, in milliseconds: 45 minutes give 45 * 60000 = 2700000.
  EXPECT_EQ((std::vector<std::uint64_t>{45 * 60000}), armed);
}

TEST_F(MiniShutoff, OkSavesWhatTheBoxAndRadiosSay) {
  struct edge {
    const char* name;
    std::pair<int, int> stored;
    std::function<void(dialog&)> act;
    std::pair<int, int> saved;
  };
  // Pairs are type and minutes. Type 1 is the box cleared, 2 the tasks radio, 3 the timed radio.
  // Minutes change only when a time is chosen and the timed radio is still checked at OK.
  const edge cases[] = {
      {"checking the box and OK at once saves type 2",
       {1, 30},
       [](dialog& d) { click(find(d, L"dingshiguanji_check_qidong")); },
       {2, 30}},
      {"clearing the box saves type 1 and leaves the minutes",
       {3, 45},
       [](dialog& d) { click(find(d, L"dingshiguanji_check_qidong")); },
       {1, 45}},
      {"a chosen time with the timed radio saves type 3 and that time",
       {2, 15},
       [](dialog& d) {
         click(find(d, L"dingshiguanji_radio_shijian"));
         choose(time_list(d), 5);
       },
       {3, 120}},
      {"the timed radio without a choice keeps the loaded minutes, none at all included",
       {2, 0},
       [](dialog& d) { click(find(d, L"dingshiguanji_radio_shijian")); },
       {3, 0}},
      {"the tasks radio after a chosen time saves type 2 and the old minutes",
       {3, 30},
       [](dialog& d) {
         // Type 3 is already loaded, but the click is still needed: the list opens disabled and
         // would ignore the choice.
         click(find(d, L"dingshiguanji_radio_shijian"));
         choose(time_list(d), 6);
         click(find(d, L"dingshiguanji_radio_renwu"));
       },
       {2, 30}},
  };
  for (const edge& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.stored.first, c.stored.second);
    EXPECT_EQ(platform::ui::IDOK, run(c.act));
    // The list must match exactly, so OK has to give one notice, not one for each control touched.
    EXPECT_EQ(notices_list{c.saved}, notices.seen);
    // A second object reads the file back, which proves that the values reached the disk and not
    // just the settings in memory.
    qel::config_controler again;
    again.Load();
    EXPECT_EQ(c.saved, std::make_pair(again.shuttype, again.time));
  }
}

TEST_F(MiniShutoff, TheRadiosSwitchTheTimeList) {
  store(1, 15);
  run(
      [](dialog& d) {
        EXPECT_EQ(0, find(d, L"dingshiguanji_check_qidong").check());
        for (const wchar_t* radio : {L"dingshiguanji_radio_renwu", L"dingshiguanji_radio_shijian"}) {
          EXPECT_EQ(0, find(d, radio).check());
          EXPECT_FALSE(find(d, radio).enabled());
        }
        EXPECT_FALSE(time_list(d).enabled());
        EXPECT_EQ(0, choose(time_list(d), 2));  // a disabled list takes no choice

        // Checking the box enables both radios and picks the tasks one, so the time list stays
        // disabled until the timed radio is clicked.
        click(find(d, L"dingshiguanji_check_qidong"));
        EXPECT_EQ(1, find(d, L"dingshiguanji_radio_renwu").check());
        EXPECT_TRUE(find(d, L"dingshiguanji_radio_shijian").enabled());
        EXPECT_FALSE(time_list(d).enabled());
        click(find(d, L"dingshiguanji_radio_shijian"));
        EXPECT_TRUE(time_list(d).enabled());
        EXPECT_EQ(0, find(d, L"dingshiguanji_radio_renwu").check());
        click(find(d, L"dingshiguanji_radio_renwu"));
        EXPECT_FALSE(time_list(d).enabled());
        // The timed radio is chosen again so that the list is enabled when the box is cleared.
        // Otherwise the checks below would hold without the box doing anything.
        click(find(d, L"dingshiguanji_radio_shijian"));
        click(find(d, L"dingshiguanji_check_qidong"));  // cleared: all off again
        EXPECT_FALSE(time_list(d).enabled());
        EXPECT_FALSE(find(d, L"dingshiguanji_radio_shijian").enabled());
        EXPECT_EQ(0, find(d, L"dingshiguanji_radio_shijian").check());
      },
      L"dingshiguanji_close");
  EXPECT_TRUE(notices.seen.empty());
}

TEST_F(MiniShutoff, EscapeAndTheCloseButtonChangeNothing) {
  store(3, 45);
  auto edit = [](dialog& d) {
    click(find(d, L"dingshiguanji_radio_renwu"));
  };
  EXPECT_EQ(platform::ui::IDCANCEL, run(edit, L"dingshiguanji_close"));
  // Escape ends the dialog without a button, so no last click is passed.
  EXPECT_EQ(platform::ui::IDCANCEL, run([&](dialog& d) { edit(d), ui().escape(d); }, nullptr));
  EXPECT_TRUE(notices.seen.empty());
  // The radio click would have meant type 2. The settings in memory keep 3, so edits stay in the
  // controls until OK.
  EXPECT_EQ(3, settings.shuttype);
  EXPECT_TRUE(armed.empty());
}

TEST_F(MiniShutoff, EachOpeningLoadsTheSettingsAgain) {
  store(2, 15);
  run([](dialog& d) { EXPECT_EQ(1, find(d, L"dingshiguanji_radio_renwu").check()); }, L"dingshiguanji_close");
  store(3, 180);
  run([](dialog& d) {
    EXPECT_EQ(1, find(d, L"dingshiguanji_radio_shijian").check());
    // The same dialog object is opened a second time. Seven entries show that the list is filled
    // afresh; appending to the first opening's entries would give 14.
    EXPECT_EQ(7, time_list(d).item_total());
    EXPECT_EQ(L"180分钟后", time_list(d).chosen_text());
  });
  EXPECT_EQ((notices_list{{3, 180}}), notices.seen);
}

TEST_F(MiniShutoff, AFailedSaveIsShownAndTheDialogStaysOpen) {
  store(1, 15);
  const auto file = boost::filesystem::path(qel::app_data_folder()) / "config.xml";
  boost::filesystem::remove(file);
  // A directory now stands where the settings file belongs, so Save cannot write it. The child
  // keeps it from being empty, so a plain remove would fail too.
  boost::filesystem::create_directories(file / "kept");
  std::wstring shown;
  shutoff.set_config(&settings);
  // Two answers are needed, so run is not used. The prompt opens inside the click on OK, while
  // this first answer is still running, so its own answer must already be queued behind this one.
  ui().push_modal_answer([&](dialog& d) {
    click(find(d, L"dingshiguanji_check_qidong"));
    click(find(d, L"dingshiguanji_queding"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(1, settings.shuttype);  // put back
    click(find(d, L"dingshiguanji_close"));
  });
  ui().push_modal_answer([&](dialog& prompt) {
    shown = static_cast<CPromptDialog&>(prompt).box().text();
    click(find(prompt, L"promptdialog_button_queding"));
  });
  EXPECT_EQ(platform::ui::IDCANCEL, shutoff.do_modal());
  EXPECT_EQ(L"config_controler::Save--->写文件失败", shown);
  EXPECT_NE(std::string::npos, qel_test::client_log().find("CMiniShutoff--->保存设置失败"));
  EXPECT_TRUE(notices.seen.empty());
}

TEST_F(MiniShutoff, TheEnglishSkinHoldsEveryNameAndEnglishTimes) {
  load_skin("Skin_EN");
  qel::use_english_texts();
  store(3, 90);
  run(
      [](dialog& d) {
        // The names are the link between program and skin: a control renamed in one skin would not
        // be found here.
        for (const wchar_t* name : {L"dingshiguanji_close", L"dingshiguanji_queding", L"dingshiguanji_check_qidong",
                                    L"dingshiguanji_radio_renwu", L"dingshiguanji_radio_shijian"}) {
          EXPECT_TRUE(find(d, name));
        }
        EXPECT_EQ(L"After 90 minutes", time_list(d).chosen_text());
      },
      L"dingshiguanji_close");
}

TEST_F(MiniShutoff, WithoutItsSkinWindowTheDialogOpensEmpty) {
  // The program lets go of the skin before it is released. The new handle goes into `skin`,
  // because TearDown releases whatever that member holds.
  qel::set_app_skin(0);
  platform::skin::ReleaseStyle(skin);
  skin = platform::skin::LoadStyleW(qel_test::test_skin_config().c_str());
  qel::set_app_skin(skin);
  store(3, 45);
  // There are no controls to click in the empty window, so Escape is the way out.
  EXPECT_EQ(platform::ui::IDCANCEL, run([this](dialog& d) { ui().escape(d); }, nullptr));
  EXPECT_NE(std::string::npos, qel_test::client_log().find("绑定定时关机窗口失败"));
  EXPECT_TRUE(notices.seen.empty());
}

}  // namespace
