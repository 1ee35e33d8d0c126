// The system settings dialog on the headless back end with the program's
// skins: what it shows of the settings, what the user's edits save, the
// folder chooser, restoring the defaults and a save that fails.
#include "client/ui/dialogs/xitong_shezhi.h"

#include "client/core/files.h"
#include "client/core/ui_text.h"
#include "client/ui/prompt_dialog.h"
#include "tests/support/client_checks.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/dialogs/settings_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

namespace {

using namespace platform::skin;
using platform::ui::dialog;
using qel::config_controler;

// Opens the real dialog under a user interface driven by script, then checks three places: the
// settings object given to set_config, the copy that saved() reads back, and the notices observers
// received. An answer is queued with push_modal_answer and runs inside do_modal, where it finds
// controls by their skin names, clicks them and types into them. run() does this for one dialog
// closed by a single button. Tests that also need a prompt answered queue the answers themselves,
// in the order the windows open. Many cases share one table, which resets and saves the settings
// before each entry.
class XitongShezhi : public qel_test::settings_dialog_test {
 protected:
  // Runs the dialog; the user does what act says, then presses OK.
  int run(std::function<void(dialog&)> act, const wchar_t* last = L"xitongshezhi_queding") {
    CXitongShezhi dialog_;
    dialog_.set_config(&settings);
    // The answer must be queued before do_modal, which does not return until the dialog has ended.
    // Capturing dialog_ by reference is fine because both live until run() returns.
    ui().push_modal_answer([&, act, last](dialog& d) {
      act(d);
      // Copied before the closing click, so it holds the edits as they stood while the dialog was
      // still open.
      edited = dialog_.edited();
      // With a null last, act has to end the dialog itself, as the Escape case does.
      if (last) click(find(d, last));
    });
    return dialog_.do_modal();
  }
  // Static, so that lambdas without captures can call it. A failed ASSERT leaves only this helper;
  // the calling lambda goes on with its next step.
  static void open_tab(dialog& d, const wchar_t* tab) {
    click(find(d, tab));
    ASSERT_EQ(1, find(d, tab).check());
  }
  static void shutdown_page(dialog& d) { open_tab(d, L"xitongshezhi_tab_guanji"); }

  CXitongShezhi::settings_copy edited;
};

// What a case starts from, what the user does, and what is saved.
struct edit_case {
  const char* name;
  // May be null, in which case the entry starts from the defaults.
  std::function<void(config_controler&)> stored;
  std::function<void(dialog&, platform::desktop::desktop_double&)> act;
  // Called twice per entry, first with the settings in memory and then with the saved ones, so it
  // must hold for both.
  std::function<void(const config_controler&)> expect;
};

TEST_F(XitongShezhi, EditsSaveWhatTheUserChose) {
  const edit_case cases[] = {
      {"a download count outside the list shows no choice and is written back unchanged",
       [](config_controler& c) { c.maxdowncount = 9; },
       [](dialog& d, auto&) {
         // The list has 8 items, for the counts 1 to 8, so a stored 9 has none to select. OK must
         // then leave the 9 alone and not save something made from the -1.
         EXPECT_EQ(-1, find(d, L"jibenshezhi_combo_xiazaigeshu").chosen_item());
         EXPECT_EQ(L"3", find(d, L"jibenshezhi_combo_shangchuangeshu").chosen_text());
       },
       [](const config_controler& c) { EXPECT_EQ(9, c.maxdowncount); }},
      {"clearing the shutdown box saves type 1 and keeps the minutes",
       [](config_controler& c) { c.shuttype = 3, c.time = 45; },
       [](dialog& d, auto&) {
         shutdown_page(d);
         EXPECT_EQ(1, find(d, L"dingshiguanji_radio_zhidingguanji").check());
         EXPECT_EQ(L"45分钟后", find(d, L"guanjishezhi_combo_time").chosen_text());
         // Despite its name this control works as a check box: it is checked for types 2 and 3 and
         // clear for type 1. Here the click clears it, so type 3 becomes type 1 while the 45
         // minutes stay.
         click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
       },
       [](const config_controler& c) { EXPECT_EQ(1, c.shuttype); EXPECT_EQ(45, c.time); }},
      {"checking the box and choosing the timed radio saves type 3 with the loaded minutes",
       [](config_controler& c) { c.shuttype = 1, c.time = 30; },
       [](dialog& d, auto&) {
         shutdown_page(d);
         // Checking the box selects the first radio, which alone would save type 2; the click on
         // the timed radio below turns that into type 3.
         click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
         EXPECT_EQ(1, find(d, L"dingshiguanji_radio_wangchenghouguanji").check());
         click(find(d, L"dingshiguanji_radio_zhidingguanji"));
       },
       [](const config_controler& c) { EXPECT_EQ(3, c.shuttype); EXPECT_EQ(30, c.time); }},
      {"checking the box alone saves type 2",
       [](config_controler& c) { c.shuttype = 1, c.time = 60; },
       [](dialog& d, auto&) {
         shutdown_page(d);
         click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
       },
       [](const config_controler& c) { EXPECT_EQ(2, c.shuttype); EXPECT_EQ(60, c.time); }},
      {"a chosen folder gets one separator added",
       nullptr,
       [](dialog& d, platform::desktop::desktop_double& desktop) {
         // The chooser's answer has to be in place before the click that opens the chooser.
         desktop.answer_folder(boost::filesystem::path("/home/u/Video"));
         click(find(d, L"jibenshezhi_liulan"));
         // Read before OK is pressed: the separator is added when the folder is chosen, not when
         // the settings are saved.
         EXPECT_EQ(L"/home/u/Video/", find(d, L"jibenshezhi_edit_baocunmulu").text());
       },
       [](const config_controler& c) { EXPECT_EQ(L"/home/u/Video/", c.path); }},
      {"a folder ending with a separator gets a second one",
       nullptr,
       [](dialog& d, platform::desktop::desktop_double& desktop) {
         desktop.answer_folder(boost::filesystem::path("/home/u/Video/"));
         click(find(d, L"jibenshezhi_liulan"));
       },
       [](const config_controler& c) { EXPECT_EQ(L"/home/u/Video//", c.path); }},
      {"a cancelled chooser leaves the folder",
       [](config_controler& c) { c.path = L"/kept/"; },
       [](dialog& d, platform::desktop::desktop_double& desktop) {
         // An empty optional stands for a chooser closed without a choice.
         desktop.answer_folder(std::nullopt);
         click(find(d, L"jibenshezhi_liulan"));
       },
       [](const config_controler& c) { EXPECT_EQ(L"/kept/", c.path); }},
      {"a typed folder with blanks and other scripts is saved as typed",
       nullptr,
       [](dialog& d, auto&) { edit_text(find(d, L"jibenshezhi_edit_baocunmulu"), L"/home/u/我的 视频 下载/"); },
       [](const config_controler& c) { EXPECT_EQ(L"/home/u/我的 视频 下载/", c.path); }},
      {"a size limit that is no number keeps the old one",
       [](config_controler& c) { c.maxsize = 700; },
       [](dialog& d, auto&) {
         EXPECT_EQ(L"700", find(d, L"jibenshezhi_edit_cunchu").text());
         edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"abc");
       },
       [](const config_controler& c) { EXPECT_EQ(700, c.maxsize); }},
      {"a negative or too large size limit keeps the old one",
       [](config_controler& c) { c.maxsize = 700; },
       [](dialog& d, auto&) {
         edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"-5");
         // This number does not fit in 32 bits. Neither of the two rejected texts may disturb the
         // 700 loaded at the start.
         edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"99999999999");
       },
       [](const config_controler& c) { EXPECT_EQ(700, c.maxsize); }},
      {"a typed size limit is saved, the last number typed winning",
       nullptr,
       [](dialog& d, auto&) {
         edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"20");
         // edit_text replaces what is in the box; if it appended, the two calls would leave
         // 202048.
         edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"2048");
       },
       [](const config_controler& c) { EXPECT_EQ(2048, c.maxsize); }},
      {"the count lists and the time list give their items' data",
       [](config_controler& c) { c.shuttype = 3; },
       [](dialog& d, auto&) {
         EXPECT_EQ(8, find(d, L"jibenshezhi_combo_xiazaigeshu").item_total());
         // Items count from zero and save their own data, not their index: item 4 saves 5
         // downloads, item 7 below saves 8 uploads, and item 5 of the time list saves 120 minutes.
         choose(find(d, L"jibenshezhi_combo_xiazaigeshu"), 4);
         choose(find(d, L"jibenshezhi_combo_shangchuangeshu"), 7);
         shutdown_page(d);
         EXPECT_EQ(7, find(d, L"guanjishezhi_combo_time").item_total());
         choose(find(d, L"guanjishezhi_combo_time"), 5);
       },
       [](const config_controler& c) {
         EXPECT_EQ(5, c.maxdowncount); EXPECT_EQ(8, c.maxupcount); EXPECT_EQ(120, c.time);
       }},
      {"flags follow their boxes and radios",
       [](config_controler& c) { c.autorun = true, c.prompt = false, c.pallet = true; },
       [](dialog& d, auto&) {
         EXPECT_EQ(1, find(d, L"jibenshezhi_kaijizhidongyunxing").check());
         EXPECT_EQ(0, find(d, L"jibenshezhi_wanchengtishi").check());
         EXPECT_EQ(1, find(d, L"jibenshezhi_tuopan").check());
         click(find(d, L"jibenshezhi_kaijizhidongyunxing"));
         click(find(d, L"jibenshezhi_wanchengtishi"));
         // This radio and the one checked above share the pallet flag, so selecting this one is
         // what clears it.
         click(find(d, L"jibenshezhi_tuichuchengxu"));
       },
       [](const config_controler& c) {
         EXPECT_FALSE(c.autorun); EXPECT_TRUE(c.prompt); EXPECT_FALSE(c.pallet);
       }},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    // All entries share one settings object, so it is reset here to keep one entry's values out of
    // the next.
    settings.set_default();
    settings.autorun = false;  // no start-with-session link for cases that do not ask for it
    // Calling an empty std::function would throw, hence the test.
    if (c.stored) c.stored(settings);
    settings.Save();
    // Counted after the Save above, so that only the dialog's own save can add the one notice
    // expected below.
    const auto notices_before = notices.seen.size();
    EXPECT_EQ(platform::ui::IDOK, run([&](dialog& d) { c.act(d, *desktop); }));
    // Exactly one notice, even for an entry that ends with the values it started with, such as the
    // cancelled chooser.
    EXPECT_EQ(notices_before + 1, notices.seen.size());
    c.expect(settings);
    // The same check on what was stored shows that OK did more than change the object in memory.
    c.expect(saved());
  }
}

// The values are set in memory and not saved first, so the dialog must take them from the object
// passed to set_config. It is closed with Cancel, as only the display matters here.
TEST_F(XitongShezhi, ShowsTheLoadedSettings) {
  settings.shuttype = 1;
  settings.time = 999;
  settings.path = L"/data/videos/";
  settings.maxsize = 512;
  run(
      [](dialog& d) {
        EXPECT_EQ(L"/data/videos/", find(d, L"jibenshezhi_edit_baocunmulu").text());
        EXPECT_EQ(L"512", find(d, L"jibenshezhi_edit_cunchu").text());
        shutdown_page(d);
        EXPECT_EQ(0, find(d, L"dingshiguanji_radio_quxiaoguanjishijian").check());
        for (const wchar_t* radio : {L"dingshiguanji_radio_wangchenghouguanji", L"dingshiguanji_radio_zhidingguanji"}) {
          EXPECT_EQ(0, find(d, radio).check());
          // With type 1 the box is clear, so the radios are not just unselected but cannot be used
          // until the box is checked.
          EXPECT_FALSE(find(d, radio).enabled());
        }
        EXPECT_FALSE(find(d, L"guanjishezhi_combo_time").enabled());
        EXPECT_EQ(-1, find(d, L"guanjishezhi_combo_time").chosen_item());  // 999 is no item
        // The radios switch the time list on and off.
        click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
        click(find(d, L"dingshiguanji_radio_zhidingguanji"));
        EXPECT_TRUE(find(d, L"guanjishezhi_combo_time").enabled());
        // Only the timed radio needs a number of minutes, so moving to the other one disables the
        // list again.
        click(find(d, L"dingshiguanji_radio_wangchenghouguanji"));
        EXPECT_FALSE(find(d, L"guanjishezhi_combo_time").enabled());
      },
      L"xitongshezhi_quxiao");
}

TEST_F(XitongShezhi, OkSavesOnceAndTheObserversHearIt) {
  settings.autorun = false;
  settings.Save();
  // Drops whatever the preparing Save reported, so the list compared below comes from the dialog
  // alone.
  notices.seen.clear();
  EXPECT_EQ(platform::ui::IDOK, run([](dialog& d) {
              shutdown_page(d);
              // The order matters: the box enables the radios, and the timed radio enables the
              // time list used last.
              click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
              click(find(d, L"dingshiguanji_radio_zhidingguanji"));
              choose(find(d, L"guanjishezhi_combo_time"), 1);  // 30 minutes
            }));
  // Each notice is the pair of shutdown type and minutes. Comparing the whole list also proves
  // there was only one.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 30}}), notices.seen);
  // The delay is armed in milliseconds: 30 minutes times 60000 gives 1800000.
  EXPECT_EQ((std::vector<std::uint64_t>{30 * 60000}), armed);
  EXPECT_EQ(3, saved().shuttype);
}

TEST_F(XitongShezhi, CancelCloseAndEscapeSaveNothing) {
  const auto before = saved().shuttype;
  notices.seen.clear();
  // Changes both a shutdown setting and the size limit. Each run() below builds a new dialog, so
  // no edit carries over from the previous way of closing.
  auto edit = [](dialog& d) {
    shutdown_page(d);
    click(find(d, L"dingshiguanji_radio_quxiaoguanjishijian"));
    edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"1");
  };
  EXPECT_EQ(platform::ui::IDCANCEL, run(edit, L"xitongshezhi_quxiao"));
  EXPECT_EQ(platform::ui::IDCANCEL, run(edit, L"xitongshezhi_close"));
  EXPECT_EQ(platform::ui::IDCANCEL, run([&](dialog& d) { edit(d), ui().escape(d); }, nullptr));
  EXPECT_TRUE(notices.seen.empty());
  // The object in memory must be unchanged too, which holds because the dialog edits a copy of its
  // own until OK.
  EXPECT_EQ(before, settings.shuttype);
  EXPECT_EQ(config_controler::default_maxsize, settings.maxsize);
  EXPECT_EQ(before, saved().shuttype);
}

TEST_F(XitongShezhi, RestoringTheDefaultsSavesAtOnceEvenWhenCancelled) {
  settings.maxdowncount = 7;
  settings.maxsize = 5;
  settings.path = L"/elsewhere/";
  settings.autorun = false;
  settings.Save();
  notices.seen.clear();
  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  ui().push_modal_answer([&](dialog& d) {
    click(find(d, L"xitongshezhi_huifumoren"));  // answered by the prompt below
    // The defaults are already saved at this point, as the single notice shows, yet the dialog
    // stays open with its controls refilled.
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(1u, notices.seen.size());
    EXPECT_EQ(L"3", find(d, L"jibenshezhi_combo_xiazaigeshu").chosen_text());
    EXPECT_EQ(L"1024", find(d, L"jibenshezhi_edit_cunchu").text());
    EXPECT_EQ(settings.path, find(d, L"jibenshezhi_edit_baocunmulu").text());
    click(find(d, L"xitongshezhi_quxiao"));
  });
  // Answers are used in the order they were pushed. The prompt opens inside the click on the
  // restore button, while the first answer is still running, so its answer comes second.
  ui().push_modal_answer([](dialog& prompt) {
    click(find(prompt, L"promptdialog_button_queding"));
  });
  // Cancel gives up later edits only; it does not bring back the 7, the 5 or the old folder.
  EXPECT_EQ(platform::ui::IDCANCEL, dialog_.do_modal());
  const config_controler after = saved();
  EXPECT_EQ(3, after.maxdowncount);
  EXPECT_EQ(1024, after.maxsize);
  EXPECT_NE(L"/elsewhere/", after.path);
}

TEST_F(XitongShezhi, RestoringTheDefaultsAsksFirst) {
  settings.maxdowncount = 7;
  settings.Save();
  notices.seen.clear();
  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  ui().push_modal_answer([&](dialog& d) {
    click(find(d, L"xitongshezhi_huifumoren"));
    // Each click opens a prompt of its own. The first is refused with its cancel button and the
    // second with its close box, and both must count as a no.
    click(find(d, L"xitongshezhi_huifumoren"));
    click(find(d, L"xitongshezhi_quxiao"));
  });
  ui().push_modal_answer([](dialog& prompt) { click(find(prompt, L"promptdialog_button_quxiao")); });
  ui().push_modal_answer([](dialog& prompt) { click(find(prompt, L"promptdialog_close")); });
  dialog_.do_modal();
  EXPECT_TRUE(notices.seen.empty());
  EXPECT_EQ(7, saved().maxdowncount);
}

TEST_F(XitongShezhi, AFailedSaveIsShownAndTheDialogStaysOpen) {
  settings.maxsize = 100;
  settings.Save();
  notices.seen.clear();
  // config.xml turned into a folder that holds a file: the save cannot replace it.
  const auto file = boost::filesystem::path(qel::app_data_folder()) / "config.xml";
  // A folder cannot be created where a plain file of the same name exists, so the file goes first.
  boost::filesystem::remove(file);
  boost::filesystem::create_directories(file);
  qel_test::write_file(file / "kept", "x");

  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  std::wstring shown;
  ui().push_modal_answer([&](dialog& d) {
    edit_text(find(d, L"jibenshezhi_edit_cunchu"), L"300");
    // The failed save opens the prompt within this click, and the second queued answer reads and
    // closes it before the click returns.
    click(find(d, L"xitongshezhi_queding"));
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(100, settings.maxsize);  // the settings as they were
    EXPECT_EQ(300, dialog_.edited().maxsize);  // the user's edit kept
    // Once the file can be written again, OK saves.
    boost::filesystem::remove_all(file);
    // Nothing is typed again: this save has to use the 300 the dialog kept after the failure.
    click(find(d, L"xitongshezhi_queding"));
  });
  ui().push_modal_answer([&](dialog& prompt) {
    // The cast is unchecked, so this answer must meet the prompt and not the settings dialog; the
    // order of the two pushes ensures that.
    shown = static_cast<CPromptDialog&>(prompt).box().text();
    click(find(prompt, L"promptdialog_button_queding"));
  });
  EXPECT_EQ(platform::ui::IDOK, dialog_.do_modal());
  EXPECT_EQ(L"config_controler::Save--->写文件失败", shown);
  EXPECT_NE(std::string::npos, qel_test::client_log().find("CXitongShezhi--->保存设置失败"));
  // The failed attempt must not reach the observers, so the one notice belongs to the second OK.
  EXPECT_EQ(1u, notices.seen.size());
  EXPECT_EQ(300, saved().maxsize);
}

// Restoring the defaults when the save fails puts every setting back, the
// one the dialog never shows (affirm) too, so a later OK cannot write it.
TEST_F(XitongShezhi, RestoringTheDefaultsWithAFailedSavePutsEverySettingBack) {
  settings.affirm = false;
  settings.autorun = false;
  settings.maxdowncount = 7;
  settings.Save();
  const auto file = boost::filesystem::path(qel::app_data_folder()) / "config.xml";
  boost::filesystem::remove(file);
  boost::filesystem::create_directories(file);
  qel_test::write_file(file / "kept", "x");

  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  ui().push_modal_answer([&](dialog& d) {
    // This single click uses up both prompt answers queued below, the confirmation first and the
    // failure message second.
    click(find(d, L"xitongshezhi_huifumoren"));  // confirmed, then the failure shown
    EXPECT_FALSE(settings.affirm);
    EXPECT_FALSE(settings.autorun);
    EXPECT_EQ(7, settings.maxdowncount);
    boost::filesystem::remove_all(file);
    // If the defaults had stayed in the dialog's copy, this OK would now save 3 downloads in place
    // of 7.
    click(find(d, L"xitongshezhi_queding"));
  });
  ui().push_modal_answer([](dialog& prompt) { click(find(prompt, L"promptdialog_button_queding")); });
  ui().push_modal_answer([](dialog& prompt) { click(find(prompt, L"promptdialog_button_queding")); });
  EXPECT_EQ(platform::ui::IDOK, dialog_.do_modal());
  const config_controler after = saved();
  EXPECT_FALSE(after.affirm);
  EXPECT_FALSE(after.autorun);
  EXPECT_EQ(7, after.maxdowncount);
}

TEST_F(XitongShezhi, TheUpdateRadioIsKeptInTheDialogOnly) {
  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  ui().push_modal_answer([&](dialog& d) {
    EXPECT_EQ(0, dialog_.update_mode());
    open_tab(d, L"xitongshezhi_tab_shengji");
    click(find(d, L"ruanjianshengji_radio_2"));
    EXPECT_EQ(2, dialog_.update_mode());
    click(find(d, L"xitongshezhi_quxiao"));
  });
  dialog_.do_modal();
  // The choice lives in the dialog object alone, so no file for it may appear in the data folder.
  EXPECT_FALSE(boost::filesystem::exists(boost::filesystem::path(qel::app_data_folder()) / "UpdateConfig.ini"));
}

TEST_F(XitongShezhi, BothSkinsHoldEveryNameAndTheEnglishTimes) {
  for (const char* skin_name : {"VelmoraSkin", "Skin_EN"}) {
    SCOPED_TRACE(skin_name);
    load_skin(skin_name);
    // The English texts stay in use after the loop, where the last check reads them, so the
    // English skin has to come last.
    if (std::string(skin_name) == "Skin_EN") qel::use_english_texts();
    run(
        [&](dialog& d) {
          for (const wchar_t* name :
               {L"xitongshezhi_close", L"xitongshezhi_huifumoren", L"xitongshezhi_queding", L"xitongshezhi_quxiao",
                L"jibenshezhi_liulan", L"jibenshezhi_kaijizhidongyunxing", L"jibenshezhi_wanchengtishi",
                L"jibenshezhi_tuopan", L"jibenshezhi_tuichuchengxu", L"dingshiguanji_radio_quxiaoguanjishijian",
                L"dingshiguanji_radio_wangchenghouguanji", L"dingshiguanji_radio_zhidingguanji",
                L"jibenshezhi_edit_baocunmulu", L"jibenshezhi_edit_cunchu", L"jibenshezhi_combo_shangchuangeshu",
                L"jibenshezhi_combo_xiazaigeshu", L"guanjishezhi_combo_time", L"ruanjianshengji_radio_2"}) {
            // The name is narrowed one character at a time for the failure text, which works
            // because these names are plain ASCII.
            EXPECT_TRUE(find(d, name)) << std::string(name, name + wcslen(name));
          }
          EXPECT_EQ(qel::ui_text[37], find(d, L"guanjishezhi_combo_time").props().items.at(0).text);
        },
        L"xitongshezhi_quxiao");
  }
  EXPECT_EQ(L"After 15 minutes", std::wstring(qel::ui_text[37]));
}

TEST_F(XitongShezhi, AFailedAttachShowsTheMessage) {
  // The application's skin is cleared before the old one is released, so it does not refer to a
  // released skin while the replacement loads.
  qel::set_app_skin(0);
  platform::skin::ReleaseStyle(skin);
  skin = platform::skin::LoadStyleW(qel_test::test_skin_config().c_str());
  qel::set_app_skin(skin);
  CXitongShezhi dialog_;
  dialog_.set_config(&settings);
  // No answer is queued because the dialog never gets as far as running one: attaching fails under
  // the test skin and do_modal returns -1.
  EXPECT_EQ(-1, dialog_.do_modal());
  // An ASSERT, since the next line reads the first entry and must not run on an empty list.
  ASSERT_EQ(1u, ui().message_boxes().size());
  EXPECT_EQ(L"绑定设置窗口失败", ui().message_boxes()[0].text);
}

}  // namespace
