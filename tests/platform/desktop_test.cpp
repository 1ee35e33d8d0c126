// The desktop services without a display: the filter form, the recording
// double's records and scripted answers, the tray's clicks and menu, the
// addresses handed to a browser, and the screen saver's three operations
// over the three states a desktop can be in.
#include "platform/desktop/desktop_double.h"
#include "platform/desktop/file_filter.h"
#include "platform/desktop/screen_saver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::desktop;

TEST(FileFilter, ReadsTextAndPatternPairs) {
  struct row {
    std::wstring filter;
    bool ok;
    std::vector<filter_entry> entries;
  };
  // The closing bar is optional, and an empty filter is valid with no entries. A pair needs both a
  // text and a pattern: "Video||" has an empty pattern, and the second closing bar of "A|*.a||"
  // begins a pair with an empty text.
  const std::vector<row> rows = {
      {L"", true, {}},
      {L"Video (*.mp4;*.mkv)|*.mp4;*.mkv|", true, {{L"Video (*.mp4;*.mkv)", L"*.mp4;*.mkv"}}},
      {L"A|*.a|B|*.b", true, {{L"A", L"*.a"}, {L"B", L"*.b"}}},
      {L"其他格式视频(*.mkv)|*.mkv|", true, {{L"其他格式视频(*.mkv)", L"*.mkv"}}},
      {L"Video|", false, {}},
      {L"Video||", false, {}},
      {L"|*.mp4|", false, {}},
      {L"A|*.a||", false, {}},
  };
  for (const row& r : rows) {
    const auto entries = parse_filter(r.filter);
    // Narrowing character by character is enough for a failure message, though the Chinese label
    // will not be readable in it.
    ASSERT_EQ(r.ok, entries.has_value()) << std::string(r.filter.begin(), r.filter.end());
    if (entries) {
      EXPECT_EQ(r.entries, *entries);
    }
  }
}

TEST(DesktopDouble, MenuRecordsTheModelAndGivesTheScriptedChoice) {
  desktop_double d;
  menu_model language;
  // add returns the new item, so its other fields are set through the result.
  language.add(2060, L"中文").checked = true;
  language.add(2061, L"English");
  menu_model menu;
  menu.add(2049, L"About").picture = "about.png";
  menu.add_separator();
  menu.add_submenu(L"Switch Language", language).picture = "language.png";
  menu.add(2050, L"Exit").enabled = false;

  d.answer_menu(2061);
  // The first popup uses up the scripted answer. The second gets none, yet is still recorded,
  // which is why two menus are expected below.
  EXPECT_EQ(2061, d.popup_menu(7, menu, screen_point{40, 50}));
  EXPECT_EQ(std::nullopt, d.popup_menu(7, menu, std::nullopt));  // no answer left

  ASSERT_EQ(2u, d.menus().size());
  const auto& shown = d.menus()[0];
  EXPECT_EQ(7u, shown.owner);
  ASSERT_TRUE(shown.at.has_value());
  EXPECT_EQ(40, shown.at->x);
  EXPECT_EQ(50, shown.at->y);
  // A popup without a point is recorded as having none, not as being at 0, 0.
  EXPECT_FALSE(d.menus()[1].at.has_value());
  const auto& items = shown.menu.items();
  // The submenu counts as one item here; its two languages are nested inside it.
  ASSERT_EQ(4u, items.size());
  EXPECT_EQ(2049, items[0].id);
  EXPECT_EQ("about.png", items[0].picture);
  EXPECT_EQ(menu_item::kind::separator, items[1].type);
  EXPECT_EQ(menu_item::kind::submenu, items[2].type);
  EXPECT_EQ("language.png", items[2].picture);
  ASSERT_EQ(2u, items[2].items.size());
  EXPECT_EQ(2060, items[2].items[0].id);
  EXPECT_TRUE(items[2].items[0].checked);
  EXPECT_FALSE(items[2].items[1].checked);
  EXPECT_EQ(2050, items[3].id);
  EXPECT_FALSE(items[3].enabled);
}

TEST(DesktopDouble, ChoosersRecordTheRequestAndGiveScriptedAnswers) {
  desktop_double d;
  // The first value is the cancelled flag, then come the chosen paths. The answer serves one call,
  // so the next chooser reports cancelled.
  d.answer_files({false, {"/v/a.mp4", "/v/b.mkv"}});
  const auto files = d.choose_files(3, {L"Open", "/v", L"Video|*.mp4;*.mkv|", true});
  EXPECT_FALSE(files.cancelled);
  ASSERT_EQ(2u, files.paths.size());
  EXPECT_EQ("/v/b.mkv", files.paths[1].string());
  EXPECT_TRUE(d.choose_files(3, {L"Open", "/v", L"", false}).cancelled);  // no answer

  // A malformed filter shows nothing, even with an answer waiting.
  d.answer_files({false, {"/v/a.mp4"}});
  EXPECT_TRUE(d.choose_files(3, {L"Open", "/v", L"Video|", false}).cancelled);

  // The call with the malformed filter is recorded as well, which makes three.
  ASSERT_EQ(3u, d.file_choosers().size());
  const auto& first = d.file_choosers()[0];
  EXPECT_EQ(3u, first.owner);
  EXPECT_EQ(L"Open", first.request.title);
  EXPECT_EQ("/v", first.request.start_folder.string());
  EXPECT_EQ(L"Video|*.mp4;*.mkv|", first.request.filter);
  EXPECT_TRUE(first.request.multiple);
  EXPECT_FALSE(d.file_choosers()[1].request.multiple);

  d.answer_folder(boost::filesystem::path("/d/Video"));
  EXPECT_EQ("/d/Video", d.choose_folder(3, {L"选择保存目录", "/d"})->string());
  // With its one answer used, the folder chooser returns an empty optional but still records the
  // request.
  EXPECT_EQ(std::nullopt, d.choose_folder(3, {L"选择保存目录", "/d"}));
  ASSERT_EQ(2u, d.folder_choosers().size());
  EXPECT_EQ(L"选择保存目录", d.folder_choosers()[0].request.title);
  EXPECT_EQ("/d", d.folder_choosers()[0].request.start_folder.string());
}

TEST(DesktopDouble, TrayClicksMenuAndBalloons) {
  desktop_double d;
  int clicks = 0, double_clicks = 0;
  std::vector<int> commands;
  tray_settings tray;
  tray.icon = "tray.png";
  tray.tip = L"Orvane Client";
  tray.on_click = [&] { ++clicks; };
  tray.on_double_click = [&] { ++double_clicks; };
  // The menu comes from a callback, so the tray asks for a model when it needs one instead of
  // holding a fixed menu.
  tray.menu = [] {
    menu_model m;
    m.add(2049, L"About");
    m.add(2050, L"Exit");
    return m;
  };
  tray.on_command = [&](int id) { commands.push_back(id); };

  // A balloon needs a tray icon: it is refused here before show_tray and again after remove_tray.
  EXPECT_FALSE(d.tray_balloon(L"Orvane", L"no icon yet", 2000));
  ASSERT_TRUE(d.show_tray(tray));
  EXPECT_EQ(L"Orvane Client", d.tray()->tip);
  d.click();
  d.double_click();
  // The scripted choice must be queued before the right click that consumes it; its id then
  // reaches on_command.
  d.answer_menu(2050);
  d.right_click();
  d.right_click();  // closed without a choice
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, double_clicks);
  EXPECT_EQ(std::vector<int>{2050}, commands);
  // Both right clicks opened a menu, but only the first led to a command.
  ASSERT_EQ(2u, d.menus().size());
  EXPECT_EQ(2049, d.menus()[0].menu.items()[0].id);

  EXPECT_TRUE(d.tray_balloon(L"Orvane", L"Orvane startup", 2000));
  ASSERT_EQ(1u, d.balloons().size());
  EXPECT_EQ(L"Orvane startup", d.balloons()[0].text);

  d.remove_tray();
  EXPECT_EQ(nullptr, d.tray());
  // With the tray removed the click reaches no handler, so the count stays at 1.
  d.click();
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(d.tray_balloon(L"Orvane", L"gone", 2000));
}

TEST(DesktopDouble, TrayNotAvailableStillNotifies) {
  desktop_double d;
  d.set_tray_available(false);
  EXPECT_FALSE(d.tray_available());
  EXPECT_FALSE(d.show_tray({}));
  EXPECT_EQ(nullptr, d.tray());
  // A notification does not depend on the tray, unlike a balloon, so it succeeds and is recorded
  // here.
  EXPECT_TRUE(d.notify(L"Orvane", L"download finished", 2000));
  ASSERT_EQ(1u, d.notifications().size());
  EXPECT_EQ(L"download finished", d.notifications()[0].text);
}

TEST(DesktopDouble, OpensOnlyPlainWebAndFileAddresses) {
  struct row {
    std::string address;
    bool opens;
  };
  const std::vector<row> rows = {
      {"http://www.orvane.test/help.html", true},
      {"HTTPS://www.orvane.test/", true},
      {"file:///opt/orvane/help.html", true},
      {"javascript:alert(1)", false},
      {"/etc/passwd", false},
      {"", false},
      {"http://a.test/ --new-window", false},
      {"http://a.test/\n--x", false},
      {"http://a.test/\"x", false},
      {"http://a.test/'x", false},
  };
  desktop_double d;
  for (const row& r : rows) EXPECT_EQ(r.opens, d.open_address(r.address)) << r.address;
  // Refused addresses are recorded too, so the count is that of all ten rows, not of the three
  // that open.
  EXPECT_EQ(rows.size(), d.opened().size());
  // Now even an address accepted above reports failure, because the browser does not start.
  d.set_browser_starts(false);
  EXPECT_FALSE(d.open_address("http://www.orvane.test/"));
}

TEST(Desktop, NothingInstalledOffersNothing) {
  // Relies on no desktop being installed when the test starts, so a test that installs one must
  // put the previous one back.
  desktop& none = current();
  menu_model m;
  m.add(1, L"one");
  EXPECT_EQ(std::nullopt, none.popup_menu(0, m, std::nullopt));
  EXPECT_TRUE(none.choose_files(0, {}).cancelled);
  EXPECT_EQ(std::nullopt, none.choose_folder(0, {}));
  EXPECT_FALSE(none.notify(L"t", L"x", 2000));
  EXPECT_FALSE(none.tray_available());
  EXPECT_FALSE(none.show_tray({}));
  EXPECT_FALSE(none.open_address("http://www.orvane.test/"));

  // install hands back the desktop it replaces. Returning that below restores the starting state
  // for later tests in the same process, and the last check proves it.
  auto previous = install(std::make_unique<desktop_double>());
  EXPECT_TRUE(current().notify(L"t", L"x", 2000));
  install(std::move(previous));
  EXPECT_FALSE(current().notify(L"t", L"x", 2000));
}

TEST(ScreenSaver, ReadSwitchOffRestoreInEachState) {
  struct row {
    saver_state state;
    bool active;
    std::vector<std::string> asked_by_switch_off;
    std::vector<std::string> asked_by_restore;
  };
  // A saver that is not enabled is still inhibited and later released. One that is not available
  // is asked for its state alone, so restore has nothing to release.
  const std::vector<row> rows = {
      {saver_state::enabled, true, {"state", "inhibit"}, {"release"}},
      {saver_state::not_enabled, false, {"state", "inhibit"}, {"release"}},
      {saver_state::not_available, false, {"state"}, {}},
  };
  for (const row& r : rows) {
    // Declared before saver so that it outlives the double, which writes to it through the
    // pointer.
    std::vector<std::string> asked;
    screen_saver saver(std::make_unique<screen_saver_double>(r.state, &asked));
    EXPECT_EQ(r.active, saver.active());
    // One entry shows that active() asks for the state once and that constructing the saver asks
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"state"}, asked);

    asked.clear();
    saver.switch_off();
    EXPECT_EQ(r.asked_by_switch_off, asked);
    asked.clear();
    saver.switch_off();  // one inhibition at most
    // A repeated call may ask for the state again or ask nothing; both pass, but a second
    // "inhibit" would fail.
    EXPECT_TRUE(asked.empty() || asked == std::vector<std::string>{"state"});

    asked.clear();
    saver.restore();
    EXPECT_EQ(r.asked_by_restore, asked);
    asked.clear();
    saver.restore();  // nothing left to release
    // The first restore also clears the record of the inhibition, so a second one sends no
    // unmatched "release".
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(saver.switched_off());
  }
}

}  // namespace
