// The main window's skin window in both skins as real widgets: each page shown
// in turn (the main pages as the window's handlers show them, the tabs of the
// management page by real clicks), photographed, and every shown text checked
// to fit its control.
#include "client/core/ui_text.h"
#include "platform/codepage/codepage.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_backend.h"
#include "tests/ui/gui/gui_support.h"

#include <boost/filesystem/path.hpp>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform::skin;
using qel::ui_text;

// Each test calls tour once. It loads a skin, attaches it to a real frame and queues a script of
// steps that runs inside the event loop. The helpers change controls by name, and photograph both
// saves the picture and checks the texts, so a view is checked in exactly the state the steps
// before it left behind.
class MainFrameSkin : public qel_test::wx_ui {
 protected:
  // The search box was created inside the frame, so it goes first, and the skin is released only
  // once the frame it was attached to is gone. A tour that stopped early also ends here, with skin
  // still 0 if nothing was loaded.
  void TearDown() override {
    search_box.destroy();
    frame.destroy();
    if (skin) ReleaseStyle(skin);
    qel_test::wx_ui::TearDown();
  }

  // Looks the name up in the frame on every call, so it is of use only once tour has attached the
  // skin.
  control find(const wchar_t* name) { return GetPluginByName(frame.handle(), name); }
  void show(const wchar_t* name, bool visible) { Plugin_SetVisible(find(name), visible ? 1 : 0); }

  // Shows one main page as the window's handlers do, the others hidden.
  void main_page(const wchar_t* page) {
    // Compares the text of the names, not their pointers. A name outside these four would hide all
    // the main pages.
    for (const wchar_t* p : {L"tab_jinchaituijian_tabpage_layout", L"tab_shipingguanli_tabpage_layout",
                             L"tab_button_search_tabpage_layout", L"tab_bofangqi_tabpage_layout"}) {
      show(p, std::wstring(p) == page);
    }
    const bool start = std::wstring(page) == L"tab_jinchaituijian_tabpage_layout";
    const bool managing = std::wstring(page) == L"tab_shipingguanli_tabpage_layout";
    // For the search and player pages neither flag holds, so all three buttons get state 1.
    find(L"checkbox_jinchaituijian").set_state(start ? 0x3D00 : 1);
    find(L"checkbox_shipingguanli").set_style(L"tab_shipingguanli_image");
    find(L"checkbox_shangchuanzhongxin").set_style(L"tab_shangchuanzhongxin_image");
    find(L"checkbox_shipingguanli").set_state(managing ? 256 : 1);
    find(L"checkbox_shangchuanzhongxin").set_state(1);
  }

  // The start page's switch: today's picks, hot albums or one album's videos.
  void start_list(int which) {
    // The two switch buttons change looks together. An album's videos (2) keep the looks of hot
    // albums (1), since only 0 is told apart here.
    find(L"jinrituijian").set_style(which == 0 ? L"jinrituijian_back3_1" : L"jinrituijian_back3_0");
    find(L"remenzhuanji").set_style(which == 0 ? L"remenzhuanji_back3_0" : L"remenzhuanji_back3_1");
    show(L"jinrituijian_layout", which == 0);
    show(L"jinrituijian_v_scrollbar", which == 0);
    show(L"remenzhuanji_layout", which == 1);
    show(L"remenzhuanji_v_scrollbar", which == 1);
    show(L"remenzhuanji_child_layout_back", which == 2);
  }

  // Texts the window sets at run time, in the table's language.
  void runtime_texts() {
    find(L"btn_login").set_text(L"demo_user01");
    find(L"name_maringcall").set_text(L"demo_user01");
    find(L"search_title").set_text(std::wstring(ui_text[24]) + L"city lights" + ui_text[25]);
    find(L"shiping").set_text(std::wstring(ui_text[20]) + L"128)");
    find(L"zhuanji").set_text(std::wstring(ui_text[21]) + L"16)");
    find(L"dianshitai").set_text(std::wstring(ui_text[22]) + L"0)");
    // The English table needs words of its own around the counts: the text starts "2 videos are"
    // and then text 11, while the other language puts text 11 straight after the "2".
    find(L"static_downloadnum")
        .set_text(L"2" + std::wstring(ui_text.language() == ui_text.english ? L" videos are" : L"") + ui_text[11] +
                  L"1024.50kb/s 1" + (ui_text.language() == ui_text.english ? L" video is" : L"") + ui_text[12] +
                  L"88.00kb/s");
    find(L"xitongxiaoxi_count").set_text(std::wstring(ui_text[100]) + L"12" + ui_text.plural_word());
    find(L"xitongxiaoxi_unread").set_text(std::wstring(ui_text[102]) + L"3" + ui_text[103]);
    find(L"wodexiaoxi_count").set_text(L"12");
    find(L"play_title").set_text(L"城市夜景 City lights at night");
  }

  void play_bar(bool shown) {
    for (const wchar_t* name : {L"play_layout", L"play_button", L"voice_button", L"voice_slider"}) show(name, shown);
  }

  // The names of shown controls whose text does not fit (ellipsized texts
  // end with "..." by design and are left out).
  std::vector<std::string> cut_texts() {
    std::vector<std::string> cut;
    // A std::function, since the walk has to call itself by name for the children.
    std::function<void(control)> walk = [&](control c) {
      wxWindow* w = presenter->native(c);
      auto* labelled = dynamic_cast<wxControl*>(w);
      const bool has_label = dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxAnyButton*>(w) ||
                             dynamic_cast<wxCheckBox*>(w);
      // A control without a native widget gives null casts and drops out before w is used.
      // Controls on hidden pages are skipped too, so each page is checked only while it is the one
      // shown.
      if (labelled && has_label && w->IsShownOnScreen() && !w->HasFlag(wxST_ELLIPSIZE_END)) {
        const wxString text = labelled->GetLabelText();
        int width = 0, height = 0;
        // The '\0' turns off wxSplit's escape character, so a backslash in a text stays. The
        // widest line gives the width and the lines' heights add up.
        for (const wxString& line : wxSplit(text, '\n', '\0')) {
          const wxSize extent = w->GetTextExtent(line);
          width = std::max(width, extent.GetWidth());
          height += extent.GetHeight();
        }
        // Buttons and boxes keep room for their padding or their tick.
        const int margin = dynamic_cast<wxCheckBox*>(w) ? 24 : dynamic_cast<wxAnyButton*>(w) ? 8 : 0;
        // A text 80 wide needs 104 in a check box, 88 in a button and 80 in a static text; a
        // control of exactly that width still passes.
        if (!text.empty() && (width + margin > w->GetSize().GetWidth() || height > w->GetSize().GetHeight())) {
          cut.push_back(platform::wide_to_ansi(c.name()) + " \"" + text.utf8_string() + "\"");
        }
      }
      // Children are walked even when their parent is hidden, has no widget or was itself
      // reported.
      for (control child = c.first_child(); child; child = child.next_sibling()) walk(child);
    };
    walk(find(L"MainFrame_Window"));
    return cut;
  }

  void photograph(const std::string& view) {
    EXPECT_TRUE(qel_test::save_screenshot(platform::ui::wx_backend::native(frame.handle()), QEL_SCREENSHOT_DIR,
                                          "main_frame_" + skin_name + "_" + view));
    // These failures don't stop the test, so one run reports the cut texts of all the views it
    // reaches.
    for (const std::string& c : cut_texts()) ADD_FAILURE() << view << ": the text of " << c << " is cut";
  }

  // Shows every page of the window in turn and photographs it.
  void tour(const char* skin_folder, const std::string& short_name) {
    // Set before any step runs, as it becomes part of the picture's name: "cn" and "start" give
    // main_frame_cn_start.
    skin_name = short_name;
    const auto config = boost::filesystem::path(QEL_PROGRAM_SKINS) / skin_folder / "config.xml";
    skin = LoadStyleW(config.wstring().c_str());
    ASSERT_NE(0u, skin);
    ASSERT_TRUE(frame.create_frame(ui_text[4], true));
    ASSERT_EQ(1, WindowManager_Attach(skin, frame.handle(), L"MainFrame_Window"));
    // The search box, as the window places its own text box there.
    ASSERT_TRUE(search_box.create(frame, 163, 0));
    ASSERT_TRUE(find(L"edit_search_obj").host_window(search_box.handle()));
    search_box.replace_selection(ui_text[66]);
    frame.show(true);

    struct view {
      std::string name;
      std::function<void()> set_up;
    };
    // The order matters: each set-up changes only what differs from the view before. "hot_albums"
    // relies on the start page shown by "start", and "search" has to hide the reload layer that
    // "offline" showed. "my_videos" comes last because the tabs clicked afterwards are on its
    // page.
    std::vector<view> views = {
        {"start",
         [&] {
           main_page(L"tab_jinchaituijian_tabpage_layout");
           start_list(0);
           find(L"jinrituijian").set_state(8);
         }},
        {"hot_albums", [&] { start_list(1); }},
        {"album_videos", [&] { start_list(2); }},
        {"offline",
         [&] {
           start_list(0);
           show(L"video_reload_lay", true);
         }},
        {"search",
         [&] {
           show(L"video_reload_lay", false);
           // From here on the run-time texts stay set, so the later views and all the tabs are
           // checked with them; the start page views are checked without them.
           runtime_texts();
           main_page(L"tab_button_search_tabpage_layout");
         }},
        {"search_album_videos",
         [&] {
           show(L"shiping_layout", false);
           show(L"shiping_v_scrollbar", false);
           show(L"SearchZhuanjiChildLayoutBack", true);
         }},
        {"player",
         [&] {
           main_page(L"tab_bofangqi_tabpage_layout");
           play_bar(true);
           find(L"play_button").set_state(4096);
         }},
        {"my_videos", [&] { main_page(L"tab_shipingguanli_tabpage_layout"); }},
    };
    // The tabs of the management page, clicked for real.
    const std::vector<const wchar_t*> tabs = {
        L"wodeshiping_chulizhong", L"wodeshiping_fabushibei", L"tab_bofangliebiao",
        L"tab_shangchuanzhongxin", L"tab_shangchuanzhongxin_yishangchuan_child", L"tab_wodezhuanji",
        L"tab_wodexiazai", L"tab_wodexiazai_yixiazai_child", L"tab_bendizhuanma",
        L"tab_wodexiaoxi", L"wodexiaoxi_xitongxiaoxi"};

    qel_test::gui_script script;
    script.when([&] { return presenter->native(find(L"MainFrame_Window")) &&
                             presenter->native(find(L"MainFrame_Window"))->IsShownOnScreen(); },
                [] {});
    for (const view& v : views) {
      // The picture is a step of its own, so the event loop turns between the change and the
      // check. The name is copied into the step, which runs long after this loop has ended.
      script.then(100, v.set_up).then(300, [&, name = v.name] { photograph(name); });
    }
    // The steps copy tab, because the loop variable is gone by the time they run; the other
    // captures are locals of tour, which live until run returns.
    for (const wchar_t* tab : tabs) {
      script
          // Clicked once on the screen where wxWidgets put it (a page just
          // shown is laid out by GTK on its next turn).
          .when([&, tab] { return qel_test::on_screen(presenter->native(find(tab))) &&
                                  qel_test::placed(presenter->native(find(tab))); },
                [&, tab] { qel_test::click_on(presenter->native(find(tab))); })
          .when([&, tab] { return find(tab).state() == 8; }, [] {})
          .then(300, [&, tab] {
            const control t = find(tab);
            // The step before waited for state 8; this checks that the tab still holds it after
            // the pause.
            EXPECT_EQ(8u, t.state()) << wxString(tab);
            // The page's name comes from the tab's own properties, so the list above needs only
            // the tabs. Without a page the assertion leaves just this step: the tab gets no
            // picture and the script goes on.
            wxWindow* page = presenter->native(find(t.props().page.c_str()));
            ASSERT_NE(nullptr, page);
            EXPECT_TRUE(page->IsShownOnScreen()) << wxString(tab);
            photograph(wxString(tab).ToStdString());
          });
    }
    // Queued last, so the loop ends only after the last tab's picture.
    script.then(100, [&] { app().quit(0); });
    script.start();
    app().run();
  }

  skin_handle skin = 0;
  platform::ui::window frame;
  platform::ui::rich_edit search_box;
  std::string skin_name;
};

TEST_F(MainFrameSkin, ChineseSkinShowsEveryPageWithTextsThatFit) { tour("VelmoraSkin", "cn"); }

TEST_F(MainFrameSkin, EnglishSkinShowsEveryPageWithTextsThatFit) {
  // Has to come before the tour, which reads the table for the frame's title, the search box and
  // the run-time texts.
  qel::use_english_texts();
  tour("Skin_EN", "en");
}

}  // namespace
