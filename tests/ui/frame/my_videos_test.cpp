// The main frame's my-videos page, item buttons, player bar and messages
// page, headless against the local site, on a test skin whose item
// templates hold the buttons the handlers look for. Items are cloned into
// the lists as the renderers clone them (named by the video's id).
#include "client/controllers/my_message_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/user.h"
#include "client/core/files.h"
#include "client/core/ui_text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/my_video_edit_dialog.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/volume_bar.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/web/web_view_double.h"
#include "tests/controllers/content_site.h"
#include "tests/platform/skin_fixture.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

std::wstring test_skin() {
  return platform::from_path(fs::path(QEL_UI_TEST_SKINS) / "my_videos" / "config.xml");
}

class FrameMyVideos : public qel_test::content_site {
 protected:
  void SetUp() override {
    fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
    skin = platform::skin::LoadStyleW(test_skin().c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
    parts.make_web_view = [this]() -> std::unique_ptr<platform::web::web_view> {
      auto page = std::make_unique<platform::web::web_view_double>();
      pages.push_back(page.get());
      return page;
    };
    parts.make_movie_host = [this](platform::web::web_view*) {
      auto host = std::make_unique<platform::movie::fake_movie_host>();
      movie = host.get();
      return host;
    };
    parts.end_process = [](int) {};
    frame = std::make_unique<CMainFrame>(parts);
    ASSERT_TRUE(frame->create());
  }
  void TearDown() override {
    frame.reset();
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    content_site::TearDown();
  }

  // Signs the site's account in, as the sign-in dialog does.
  void sign_in() {
    auto& user = const_cast<qel::user&>(frame->signed_in_user());
    const fakesite::account a = api.current_account();
    user.username = wide(a.username);
    user.password = wide(a.password);
    ASSERT_TRUE(user.login());
  }

  control named(const wchar_t* name) { return platform::skin::GetPluginByName(frame->handle(), name); }

  // An item cloned into the list as the renderers make it: named by the
  // video's id. Its controls are the template's names followed by number.
  control add_item(const wchar_t* list, const wchar_t* templ, const std::wstring& id, int number) {
    const control made = platform::skin::Plugin_Clone(platform::skin::GetPluginByName(frame->handle(), templ),
                                                      named(list), list, number);
    EXPECT_TRUE(made);
    made.set_name(id);
    platform::skin::Plugin_SetVisible(made, 1);
    return made;
  }
  control inside(const std::wstring& name) { return named(name.c_str()); }

  // The comment page has loaded what it was last given (the page's side),
  // and the frame has run what that posted.
  void comment_page_loaded() {
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0]->loads().empty());
    pages[0]->finish_load(pages[0]->loads().back().url);
    backend->pump();
  }
  // Whether the list may ask its next page (no page of it under way), once
  // the frame has run what was posted to it.
  bool list_free(qel::view_frame::list which) {
    backend->pump();
    return !frame->under_way(which);
  }
  // The rows of the published list, under its lock (the request thread adds
  // them).
  std::vector<control> published_rows() {
    std::lock_guard<std::recursive_mutex> hold(frame->my_videos_lock);
    return qel::list_items::items(named(L"yifabu_listboxex"));
  }
  // Waits until the published list shows `rows` rows (each one's posted
  // showing done) and may ask for its next page.
  bool published_page_shown(std::size_t rows) {
    return wait_until([&] {
      backend->pump();
      const std::vector<control> shown = published_rows();
      return shown.size() == rows && list_free(qel::view_frame::list::published) &&
             std::all_of(shown.begin(), shown.end(), [](const control row) { return row.props().visible; });
    });
  }
  // The "page" of each comments request the site received.
  std::vector<std::string> comment_pages_asked() {
    std::vector<std::string> asked;
    for (const auto& r : api.received(fakesite::web_api::comments_path)) asked.push_back(fakesite::form_value(r.body, "page"));
    return asked;
  }

  // Answers the next modal dialog as a prompt: records its text, then OK or
  // Cancel.
  void answer_prompt(std::vector<std::wstring>& texts, bool ok = true) {
    backend->push_modal_answer([&texts, ok](platform::ui::dialog& d) {
      texts.push_back(dynamic_cast<CPromptDialog&>(d).box().text());
      d.end_dialog(ok ? platform::ui::IDOK : platform::ui::IDCANCEL);
    });
  }

  std::vector<std::string> my_video_requests(const std::string& status) {
    std::vector<std::string> found;
    for (const auto& r : api.received(fakesite::web_api::my_videos_path))
      if (fakesite::form_value(r.body, "approve_status") == status) found.push_back(r.body);
    return found;
  }

  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  std::vector<platform::web::web_view_double*> pages;
  platform::movie::fake_movie_host* movie = nullptr;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameMyVideos, TheProcessingTabEmptiesItsListAndAsksAgainEachTime) {
  sign_in();
  for (int time = 1; time <= 2; ++time) {
    add_item(L"chulizhong_listboxex", L"chulizhong_listboxex_item_", L"old" + std::to_wstring(time), 50 + time);
    platform::skin::select_tab(named(L"wodeshiping_chulizhong"));
    EXPECT_FALSE(named((L"old" + std::to_wstring(time)).c_str())) << time;
    EXPECT_TRUE(wait_until([&] { return my_video_requests("none").size() == static_cast<std::size_t>(time); }))
        << time;
  }
  // The page's reply frees the list for its next page.
  EXPECT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::pending); }));
}

TEST_F(FrameMyVideos, ABatchDeleteNeedsACheckedItemAndDeletesEachCheckedVideo) {
  sign_in();
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v2", 2);
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v3", 3);

  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  platform::skin::click(named(L"wodeshiping_piliangshanchu"));
  EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[77]}), prompts);
  EXPECT_TRUE(api.received(fakesite::web_api::delete_video_path).empty());

  // Checked, then the question cancelled: nothing goes.
  platform::skin::click(inside(L"yifabu_checkbox_1"));
  platform::skin::click(inside(L"yifabu_checkbox_3"));
  prompts.clear();
  answer_prompt(prompts, false);
  platform::skin::click(named(L"wodeshiping_piliangshanchu"));
  EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[34]}), prompts);
  EXPECT_TRUE(api.received(fakesite::web_api::delete_video_path).empty());

  answer_prompt(prompts);
  platform::skin::click(named(L"wodeshiping_piliangshanchu"));
  std::vector<std::string> deleted;
  for (const auto& r : api.received(fakesite::web_api::delete_video_path))
    deleted.push_back(fakesite::form_value(r.body, "uuid"));
  EXPECT_EQ((std::vector<std::string>{"v1", "v3"}), deleted);
}

TEST_F(FrameMyVideos, TheSelectAllBoxChecksEveryPublishedItem) {
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v2", 2);
  platform::skin::click(named(L"wodeshiping_quanxuan"));
  EXPECT_EQ(1, inside(L"yifabu_checkbox_1").check());
  EXPECT_EQ(1, inside(L"yifabu_checkbox_2").check());
  platform::skin::click(named(L"wodeshiping_quanxuan"));
  EXPECT_EQ(0, inside(L"yifabu_checkbox_1").check());
  // The template's own box is no item's.
  EXPECT_EQ(0, named(L"yifabu_checkbox_").check());
}

// The rows of a batch delete go by posted removals, after the handler has
// run: the select-all box is cleared once the last of them has gone.
TEST_F(FrameMyVideos, DeletingEveryPublishedVideoClearsTheSelectAllBox) {
  sign_in();
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v2", 2);
  platform::skin::click(named(L"wodeshiping_quanxuan"));
  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  platform::skin::click(named(L"wodeshiping_piliangshanchu"));
  ASSERT_EQ(2u, api.received(fakesite::web_api::delete_video_path).size());
  EXPECT_EQ(1, named(L"wodeshiping_quanxuan").check());  // the rows are still there
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return qel::list_items::items(named(L"yifabu_listboxex")).empty();
  }));
  EXPECT_EQ(0, named(L"wodeshiping_quanxuan").check());
}

TEST_F(FrameMyVideos, AChosenItemTakesTheChosenLooksFromTheOneBefore) {
  const control first = add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  const control second = add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v2", 2);
  platform::skin::click(first);
  EXPECT_EQ(L"yifabu_buton_checked", first.props().style);
  EXPECT_EQ(L"yifabu_bianji_pic_checked", inside(L"yifabu_bianji_1").props().style);
  EXPECT_EQ(L"yifabu_shanchu_pic_checked", inside(L"yifabu_shanchu_1").props().style);
  EXPECT_EQ(L"yifabu_bofang_pic_checked", inside(L"yifabu_buton_file_1").props().style);
  platform::skin::click(second);
  EXPECT_EQ(L"yifabu_buton_checked", second.props().style);
  EXPECT_EQ(L"yifabu_buton_rect", first.props().style);
  EXPECT_EQ(L"yifabu_bianji_pic", inside(L"yifabu_bianji_1").props().style);
}

// The edit sends the record the site listed with the two texts changed: the
// video keeps its category and tags.
TEST_F(FrameMyVideos, AnEditSendsTheWholeRecordWithTheNewTexts) {
  sign_in();
  platform::skin::select_tab(named(L"tab_wodeshiping"));
  ASSERT_TRUE(wait_until([&] { return frame->my_videos_controller()->published_video(L"v1") != nullptr; }));
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);

  std::wstring shown_title, shown_description;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    auto& editor = dynamic_cast<CMyVideoEditDlg&>(d);
    shown_title = editor.title_box().text();
    shown_description = editor.description_box().text();
    const_cast<platform::ui::rich_edit&>(editor.title_box()).user_edited(L"晨光 new");
    platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"wodeshiping_button_queding"));
  });
  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  platform::skin::click(inside(L"yifabu_bianji_1"));

  EXPECT_EQ(L"晨光 morning", shown_title);
  EXPECT_EQ(L"first video", shown_description);
  EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[68]}), prompts);
  const auto sent = api.received(fakesite::web_api::update_video_path);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("v1", fakesite::form_value(sent[0].body, "uuid"));
  EXPECT_EQ("晨光 new", fakesite::form_value(sent[0].body, "title"));
  EXPECT_EQ("first video", fakesite::form_value(sent[0].body, "description"));
  EXPECT_EQ("morning", fakesite::form_value(sent[0].body, "tags"));
  EXPECT_EQ("1", fakesite::form_value(sent[0].body, "category_id"));
  EXPECT_EQ("1", fakesite::form_value(sent[0].body, "is_original"));
}

// A second edit starts from the first one's texts, so an OK that changes
// only the description keeps the new title on the site.
TEST_F(FrameMyVideos, ASecondEditStartsFromTheFirst) {
  sign_in();
  platform::skin::select_tab(named(L"tab_wodeshiping"));
  ASSERT_TRUE(wait_until([&] { return frame->my_videos_controller()->published_video(L"v1") != nullptr; }));
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);

  struct edit {
    const wchar_t* title;  // null: left as shown
    const wchar_t* description;
  };
  std::vector<std::pair<std::wstring, std::wstring>> shown;
  for (const edit e : {edit{L"晨光 new", nullptr}, edit{nullptr, L"second text"}}) {
    backend->push_modal_answer([&shown, e](platform::ui::dialog& d) {
      auto& editor = dynamic_cast<CMyVideoEditDlg&>(d);
      shown.emplace_back(editor.title_box().text(), editor.description_box().text());
      if (e.title) const_cast<platform::ui::rich_edit&>(editor.title_box()).user_edited(e.title);
      if (e.description) const_cast<platform::ui::rich_edit&>(editor.description_box()).user_edited(e.description);
      platform::skin::click(platform::skin::GetPluginByName(d.handle(), L"wodeshiping_button_queding"));
    });
    std::vector<std::wstring> prompts;
    answer_prompt(prompts);
    platform::skin::click(inside(L"yifabu_bianji_1"));
    EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[68]}), prompts);
  }

  using texts = std::pair<std::wstring, std::wstring>;
  EXPECT_EQ((std::vector<texts>{{L"晨光 morning", L"first video"}, {L"晨光 new", L"first video"}}), shown);
  const auto sent = api.received(fakesite::web_api::update_video_path);
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ("晨光 new", fakesite::form_value(sent[1].body, "title"));
  EXPECT_EQ("second text", fakesite::form_value(sent[1].body, "description"));
  EXPECT_EQ("morning", fakesite::form_value(sent[1].body, "tags"));
}

TEST_F(FrameMyVideos, AnEditCancelledOrOfAnUnknownVideoSendsNothing) {
  sign_in();
  platform::skin::select_tab(named(L"tab_wodeshiping"));
  ASSERT_TRUE(wait_until([&] { return frame->my_videos_controller()->published_video(L"v1") != nullptr; }));
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"gone", 2);

  backend->push_modal_answer([](platform::ui::dialog& d) { d.end_dialog(platform::ui::IDCANCEL); });
  platform::skin::click(inside(L"yifabu_bianji_1"));
  EXPECT_EQ(1u, backend->modal_runs());
  platform::skin::click(inside(L"yifabu_bianji_2"));
  EXPECT_EQ(1u, backend->modal_runs());
  EXPECT_TRUE(api.received(fakesite::web_api::update_video_path).empty());
}

TEST_F(FrameMyVideos, AnItemDeleteAsksFirst) {
  sign_in();
  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  std::vector<std::wstring> prompts;
  answer_prompt(prompts, false);
  platform::skin::click(inside(L"yifabu_shanchu_1"));
  EXPECT_TRUE(api.received(fakesite::web_api::delete_video_path).empty());
  answer_prompt(prompts);
  platform::skin::click(inside(L"yifabu_shanchu_1"));
  ASSERT_EQ(1u, api.received(fakesite::web_api::delete_video_path).size());
  EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[34], qel::ui_text[34]}), prompts);
}

// The slider's position as a whole percentage of its range (0 to 3 here:
// 33 %).
TEST_F(FrameMyVideos, TheVolumeSliderAndThePlayButtonReachThePlayer) {
  ASSERT_TRUE(frame->CreatePlayer());
  frame->player_object().play();
  frame->ShowPlayBar(1);
  movie->clear();
  named(L"voice_slider").set_scroll_range(3);
  platform::skin::slide(named(L"voice_slider"), 1);
  EXPECT_EQ((std::vector<std::string>{"<invoke name=\"setVolume\"><arguments><number>0.33</number></arguments></invoke>"}),
            movie->requests());

  movie->clear();
  frame->volume()->set_play_next_pending(true);
  platform::skin::click(named(L"play_button"));
  ASSERT_EQ(1u, movie->requests().size());
  EXPECT_NE(std::string::npos, movie->requests()[0].find("replayOfOutCon"));
  EXPECT_FALSE(frame->volume()->play_next_pending());
  platform::skin::click(named(L"play_button"));
  ASSERT_EQ(2u, movie->requests().size());
  EXPECT_NE(std::string::npos, movie->requests()[1].find("playOrPause"));
}

// Leaving the volume button for the slider keeps the slider; leaving it
// elsewhere hides it.
TEST_F(FrameMyVideos, TheVolumeSliderStaysWhileThePointerIsOverIt) {
  const control button = named(L"voice_button");
  const control slider = named(L"voice_slider");
  const platform::ui::rect at = frame->window_rect();
  auto point_at = [&](control c) {
    const platform::ui::rect r = c.get_rect();
    return platform::ui::point{at.left + r.left + 2, at.top + r.top + 2};
  };
  platform::skin::raise_event(button, platform::skin::pointer_enter);
  EXPECT_EQ(0u, slider.state());
  backend->set_cursor_pos(point_at(slider));
  platform::skin::raise_event(button, platform::skin::pointer_leave);
  EXPECT_EQ(0u, slider.state());
  backend->set_cursor_pos(point_at(named(L"btn_login")));
  platform::skin::raise_event(button, platform::skin::pointer_leave);
  EXPECT_EQ(1u, slider.state());
}

TEST_F(FrameMyVideos, TheHoverLooksStayUntilThePointerLeavesTheItem) {
  const control item = add_item(L"jinrituijian_layout", L"jinrituijian_iteam", L"item7", 7);
  const control back = inside(L"jinrituijian_buton_back_7");
  const platform::ui::rect at = frame->window_rect();
  platform::skin::raise_event(back, platform::skin::pointer_move);
  EXPECT_EQ(L"jinrituijian_buton_back_over", back.props().style);
  EXPECT_EQ(L"jinrituijian_loaddown_over", inside(L"jinrituijian_buton_loaddown_7").props().style);
  EXPECT_EQ(L"jinrituijian_over_all", item.props().style);

  const platform::ui::rect r = item.get_rect();
  backend->set_cursor_pos(platform::ui::point{at.left + r.left + 1, at.top + r.bottom - 1});
  platform::skin::raise_event(back, platform::skin::pointer_leave);
  EXPECT_EQ(L"jinrituijian_over_all", item.props().style);
  backend->set_cursor_pos(platform::ui::point{at.left + r.right + 5, at.top + r.bottom + 5});
  platform::skin::raise_event(back, platform::skin::pointer_leave);
  EXPECT_EQ(L"", item.props().style);
  EXPECT_EQ(L"", back.props().style);
}

TEST_F(FrameMyVideos, TheMessagesTabOpensTheCommentPageOnce) {
  EXPECT_TRUE(pages.empty());  // the page's web view is made when it first opens
  sign_in();
  for (int time = 1; time <= 2; ++time) {
    platform::skin::select_tab(named(L"tab_wodexiaoxi"));
    ASSERT_EQ(1u, pages.size());
    ASSERT_EQ(static_cast<std::size_t>(time), pages[0]->loads().size());
    EXPECT_NE(std::string::npos, pages[0]->loads().back().url.find("message_pc_cn.html"));
  }
  EXPECT_NE(0u, named(L"HtmlViewObj").props().hosted);
  EXPECT_EQ(1, frame->comment_controller()->page());

  // The sample comments reach the page's script, their marks escaped.
  pages[0]->answer = [](const std::string&, std::string&) -> std::optional<std::string> { return "true"; };
  platform::skin::click(named(L"HtmlViewObj_test"));
  ASSERT_FALSE(pages[0]->scripts().empty());
  const std::string& script = pages[0]->scripts().back();
  EXPECT_NE(std::string::npos, script.find("loadData")) << script;
  EXPECT_NE(std::string::npos, script.find("A first sample comment.")) << script;
  EXPECT_EQ(std::string::npos, script.find("<with>")) << script;

  // A second page read, then the tab opened again: the page starts at 1.
  std::vector<fakesite::comment> many;
  for (int i = 0; i < 25; ++i) many.push_back({"t1", "comment " + std::to_string(i), "2024-01-01", "u", "1"});
  api.set_comments(many, {{"t1", "A topic", "1", "http://127.0.0.1/v-1.html"}});
  qel::my_message_controler& comments = *frame->comment_controller();
  comments.get_my_comment(frame->signed_in_user());
  ASSERT_TRUE(comments.next_page(frame->signed_in_user()));
  ASSERT_EQ(2, comments.page());
  platform::skin::select_tab(named(L"tab_wodexiaoxi"));
  EXPECT_EQ(1, comments.page());
  EXPECT_EQ(1, comments.page_count());
}

// Rows 90 to 92: a page down or a scroll to the end of a list that wants
// more asks for the next page; nothing more is asked until that page has
// arrived, then the list pages on to its end.
TEST_F(FrameMyVideos, APublishedListPagesFromItsScrollBarToItsEnd) {
  api.set_videos(numbered_videos("m", 45));
  sign_in();
  platform::skin::select_tab(named(L"wodeshiping_yifabu"));
  // The whole first page in the list: its rows come from the request
  // thread one by one, and a page down before the last would not be at the end.
  const auto published_rows = [&] {
    std::lock_guard<std::recursive_mutex> hold(frame->my_videos_lock);
    return qel::list_items::items(named(L"yifabu_listboxex")).size();
  };
  ASSERT_TRUE(wait_until([&] { return published_rows() == 20u && list_free(qel::view_frame::list::published); }));
  const control bar = named(L"yifabu_listboxex_scrollbar");
  // At the end of the list: only a page down or the end asks.
  bar.set_scroll_pos(bar.scroll_range());
  EXPECT_EQ(0, platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::line_down));
  EXPECT_FALSE(frame->under_way(qel::view_frame::list::published));
  EXPECT_EQ(0, platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down));
  EXPECT_TRUE(frame->under_way(qel::view_frame::list::published));
  ASSERT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::published); }));
  ASSERT_EQ(2u, my_video_requests("").size());
  EXPECT_EQ("2", fakesite::form_value(my_video_requests("").back(), "pagenum"));

  platform::skin::scroll(bar, platform::skin::to_end);
  ASSERT_TRUE(wait_until([&] { return frame->my_videos_controller()->published_video(L"m44") != nullptr; }));
  ASSERT_EQ(3u, my_video_requests("").size());
  EXPECT_EQ("3", fakesite::form_value(my_video_requests("").back(), "pagenum"));

  // The last page had: nothing further is asked for.
  ASSERT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::published); }));
  platform::skin::scroll(bar, platform::skin::to_end);
  EXPECT_EQ(3u, my_video_requests("").size());
}

// The published list with its second page held back by the site while the
// user pages down, scrolls to the end again, or selects the list's tab or the
// 我的视频 tab; then the page comes, comes empty or fails. While it is held
// nothing else goes out (a tab's page 1 waits behind it in the request
// thread's queue); a tab drops the held page, whose reply then adds nothing
// and frees nothing. Scrolled on, the list shows each video once.
TEST_F(FrameMyVideos, APageHeldBackIsAskedOnceWhateverTheClicksAndTheListReachesItsEnd) {
  const std::size_t videos = 45;  // pages of 20: 20, 20, 5
  api.set_videos(numbered_videos("m", static_cast<int>(videos)));
  sign_in();
  const char* path = fakesite::web_api::my_videos_path;
  const control bar = named(L"yifabu_listboxex_scrollbar");
  using pages_list = std::vector<std::string>;
  const auto pages_from = [&](std::size_t from) {
    pages_list pages;
    const std::vector<std::string> sent = my_video_requests("");
    for (std::size_t i = from; i < sent.size(); ++i) pages.push_back(fakesite::form_value(sent[i], "pagenum"));
    return pages;
  };
  for (const std::string action : {"page down", "scroll to end", "list tab", "my videos tab"}) {
    for (const std::string outcome : {"came", "empty", "failed"}) {
      SCOPED_TRACE(action + ", " + outcome);
      // Each case starts the list over, as its tab does.
      platform::skin::select_tab(named(L"wodeshiping_yifabu"));
      ASSERT_TRUE(published_page_shown(20));
      const std::size_t before = my_video_requests("").size();
      api.stall(path);
      platform::skin::scroll(bar, platform::skin::to_end);
      ASSERT_TRUE(wait_until([&] { return api.stalled(path) == 1; }));

      const bool tab = action == "list tab" || action == "my videos tab";
      if (action == "page down") platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
      if (action == "scroll to end") platform::skin::scroll(bar, platform::skin::to_end);
      if (action == "list tab") platform::skin::select_tab(named(L"wodeshiping_yifabu"));
      if (action == "my videos tab") platform::skin::select_tab(named(L"tab_wodeshiping"));
      backend->pump();
      EXPECT_EQ(pages_list{"2"}, pages_from(before));
      // The tab's page 1 is under way: a page down on the emptied list asks
      // nothing more.
      if (tab) {
        EXPECT_TRUE(frame->under_way(qel::view_frame::list::published));
        platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
      }

      if (outcome == "failed") api.refuse(path, 1);
      if (outcome == "empty") api.answer_empty(path);
      api.stall(path, false);
      if (outcome == "empty") {
        ASSERT_TRUE(wait_until([&] {
          backend->pump();
          return list_free(qel::view_frame::list::published);
        }));
        api.answer_empty(path, false);
      }
      EXPECT_TRUE(wait_until([&] {
        backend->pump();
        if (list_free(qel::view_frame::list::published)) platform::skin::scroll(bar, platform::skin::to_end);
        return published_rows().size() == videos && list_free(qel::view_frame::list::published);
      })) << published_rows().size();
      std::set<std::wstring> shown;
      for (const control row : published_rows()) shown.insert(row.name());
      EXPECT_EQ(videos, shown.size());

      // A refusal meets the held page: after a tab it was dropped, so the
      // tab's page 1 comes as usual. An empty reply meets the tab's page 1
      // too, which is asked again.
      const pages_list expected = !tab ? (outcome == "came" ? pages_list{"2", "3"} : pages_list{"2", "2", "3"})
                                  : outcome == "empty" ? pages_list{"2", "1", "1", "2", "3"}
                                                       : pages_list{"2", "1", "2", "3"};
      EXPECT_EQ(expected, pages_from(before));
      api.refuse(path, 0);
    }
  }
}

// The site pages by number: a video deleted on page 1 moves the first of
// page 2 onto it. Scrolled on to the end, the list still shows each of the
// 59 videos left, once.
TEST_F(FrameMyVideos, AfterADeleteThePublishedListStillShowsEveryVideoOnce) {
  api.set_videos(numbered_videos("m", 60));
  sign_in();
  platform::skin::select_tab(named(L"wodeshiping_yifabu"));
  ASSERT_TRUE(published_page_shown(20));
  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  platform::skin::click(qel::list_items::find_prefixed(named(L"m4"), L"yifabu_shanchu_"));
  ASSERT_EQ(1u, api.received(fakesite::web_api::delete_video_path).size());
  ASSERT_TRUE(published_page_shown(19));

  const control bar = named(L"yifabu_listboxex_scrollbar");
  for (const std::size_t rows : {20u, 40u, 59u}) {
    platform::skin::scroll(bar, platform::skin::to_end);
    ASSERT_TRUE(published_page_shown(rows)) << rows;
  }
  platform::skin::scroll(bar, platform::skin::to_end);
  std::vector<std::string> asked;
  for (const std::string& body : my_video_requests("")) asked.push_back(fakesite::form_value(body, "pagenum"));
  EXPECT_EQ((std::vector<std::string>{"1", "1", "2", "3"}), asked);

  std::map<std::wstring, int> shown;
  for (const control row : published_rows()) ++shown[row.name()];
  EXPECT_EQ(59u, shown.size());
  for (int i = 0; i < 60; ++i) EXPECT_EQ(i == 4 ? 0 : 1, shown[L"m" + std::to_wstring(i)]) << i;
}

// A row that arrives after the select-all box was ticked comes unticked: the
// box is cleared, and a batch delete takes only the rows that were ticked.
TEST_F(FrameMyVideos, ARowArrivingAfterSelectAllClearsTheBox) {
  api.set_videos(numbered_videos("m", 30));
  sign_in();
  platform::skin::select_tab(named(L"wodeshiping_yifabu"));
  ASSERT_TRUE(published_page_shown(20));
  platform::skin::click(named(L"wodeshiping_quanxuan"));
  ASSERT_EQ(1, named(L"wodeshiping_quanxuan").check());

  platform::skin::scroll(named(L"yifabu_listboxex_scrollbar"), platform::skin::to_end);
  ASSERT_TRUE(published_page_shown(30));
  EXPECT_EQ(0, named(L"wodeshiping_quanxuan").check());

  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  platform::skin::click(named(L"wodeshiping_piliangshanchu"));
  std::vector<std::string> deleted;
  for (const auto& r : api.received(fakesite::web_api::delete_video_path))
    deleted.push_back(fakesite::form_value(r.body, "uuid"));
  std::vector<std::string> first_page;
  for (int i = 0; i < 20; ++i) first_page.push_back("m" + std::to_string(i));
  EXPECT_EQ(first_page, deleted);
}

TEST_F(FrameMyVideos, TheCommentsPageOnAtTheEndWhileTheSiteHasOne) {
  std::vector<fakesite::comment> comments(45);
  for (std::size_t i = 0; i < comments.size(); ++i) comments[i].content = "comment " + std::to_string(i);
  api.set_comments(comments, {});
  sign_in();
  platform::skin::select_tab(named(L"tab_wodexiaoxi"));
  platform::skin::select_tab(named(L"wodexiaoxi_pinglun"));
  comment_page_loaded();
  const control bar = named(L"wodexiaoxi_listboxex_scrollbar");
  for (int time = 0; time < 4; ++time) platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::to_end);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), comment_pages_asked());
}

// 25 comments: page 1, then "更多评论" (page 2), then the system messages
// and the comments tab again. The comments start over on a fresh page,
// from page 1: each of the 25 reaches the page once.
TEST_F(FrameMyVideos, TheCommentsTabAgainShowsEachCommentOnce) {
  std::vector<fakesite::comment> comments(25);
  for (std::size_t i = 0; i < comments.size(); ++i) comments[i].content = "comment#" + std::to_string(i) + ";";
  api.set_comments(comments, {});
  sign_in();
  platform::skin::select_tab(named(L"tab_wodexiaoxi"));
  comment_page_loaded();
  pages[0]->answer = [](const std::string&, std::string&) -> std::optional<std::string> { return "true"; };
  EXPECT_FALSE(pages[0]->follow("app:next_page"));
  backend->pump();
  ASSERT_EQ((std::vector<std::string>{"1", "2"}), comment_pages_asked());

  platform::skin::select_tab(named(L"wodexiaoxi_xitongxiaoxi"));
  platform::skin::select_tab(named(L"wodexiaoxi_pinglun"));
  ASSERT_EQ(2u, pages[0]->loads().size());  // a fresh page
  const std::size_t scripts_before = pages[0]->scripts().size();
  comment_page_loaded();
  EXPECT_FALSE(pages[0]->follow("app:next_page"));
  backend->pump();
  EXPECT_EQ((std::vector<std::string>{"1", "2", "1", "2"}), comment_pages_asked());

  // What the fresh page was given: each comment once.
  std::map<std::string, int> given;
  for (std::size_t i = scripts_before; i < pages[0]->scripts().size(); ++i) {
    const std::string& script = pages[0]->scripts()[i];
    for (std::size_t at = script.find("comment#"); at != std::string::npos; at = script.find("comment#", at + 1))
      ++given[script.substr(at, script.find(';', at) - at)];
  }
  EXPECT_EQ(25u, given.size());
  for (const auto& [comment, times] : given) EXPECT_EQ(1, times) << comment;
}

// The comment page asks for more ("app:next_page"), and before the frame
// runs that, the comments tab starts the comments over on a fresh page: the
// old page's request asks nothing and tells the fresh page nothing; the
// fresh page gets page 1 once it has loaded, then page 2 when it asks.
TEST_F(FrameMyVideos, AnOldCommentPagesRequestIsDroppedWhenTheCommentsStartOver) {
  std::vector<fakesite::comment> comments(45);
  for (std::size_t i = 0; i < comments.size(); ++i) comments[i].content = "comment#" + std::to_string(i) + ";";
  api.set_comments(comments, {});
  sign_in();
  platform::skin::select_tab(named(L"tab_wodexiaoxi"));
  comment_page_loaded();
  pages[0]->answer = [](const std::string&, std::string&) -> std::optional<std::string> { return "true"; };
  ASSERT_EQ((std::vector<std::string>{"1"}), comment_pages_asked());

  EXPECT_FALSE(pages[0]->follow("app:next_page"));  // posted, not run yet
  platform::skin::select_tab(named(L"wodexiaoxi_xitongxiaoxi"));
  platform::skin::select_tab(named(L"wodexiaoxi_pinglun"));
  const std::size_t scripts_before = pages[0]->scripts().size();
  backend->pump();
  EXPECT_EQ((std::vector<std::string>{"1"}), comment_pages_asked());
  EXPECT_EQ(scripts_before, pages[0]->scripts().size());

  comment_page_loaded();
  EXPECT_FALSE(pages[0]->follow("app:next_page"));
  backend->pump();
  EXPECT_EQ((std::vector<std::string>{"1", "1", "2"}), comment_pages_asked());
}

// Each video list plays its items with its own line; the page address of
// every kind is the site's play information.
TEST_F(FrameMyVideos, AVideoItemPlaysByItsList) {
  struct row {
    const wchar_t* layout;
    const char* line;
  };
  const row rows[] = {{L"jinrituijian_layout", "近期热点下视频响应！"},
                      {L"remenzhuanji_child_layout", "热门专辑下视频响应！"},
                      {L"shiping_layout", "搜索下视频项视频响应！"},
                      {L"SearchZhuanji_child_layout", "搜索下专辑项下视频响应！"}};
  int number = 20;
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    ++number;
    platform::skin::Plugin_SetVisible(named(r.layout), 1);
    add_item(r.layout, L"jinrituijian_iteam", L"item", number);
    const std::wstring n = std::to_wstring(number);
    inside(L"jinrituijian_buton_file_" + n).set_name(L"jinrituijian_buton_file_v1");
    inside(L"jinrituijian_filename_" + n).set_text(L"晨光");
    const std::string before = qel_test::log_text();
    const std::size_t asked = api.received(fakesite::web_api::play_info_path).size();
    platform::skin::click(inside(L"jinrituijian_buton_play_" + n));
    const std::string log = qel_test::log_text().substr(before.size());
    EXPECT_NE(std::string::npos, log.find(r.line)) << log;
    EXPECT_NE(std::string::npos, log.find("CMainFrame::playItem--->播放视频的UUID:v1")) << log;
    EXPECT_EQ(asked + 1, api.received(fakesite::web_api::play_info_path).size());
    inside(L"jinrituijian_buton_file_v1").set_name(L"played" + n);
  }
}

TEST_F(FrameMyVideos, AHotAlbumOpensItsVideos) {
  const control item = add_item(L"remenzhuanji_layout", L"remenzhuanji_iteam", L"album", 30);
  inside(L"remenzhuanji_buton_file_30").set_name(L"remenzhuanji_buton_file_a1");
  platform::skin::click(inside(L"remenzhuanji_buton_file_a1"));
  EXPECT_TRUE(item.selected());
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(named(L"hot_album_tip")));
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(L"remenzhuanji_child_layout")));
  EXPECT_EQ(L"a1", frame->album_id);
  ASSERT_TRUE(wait_until([&] { return !api.received(fakesite::web_api::album_videos_path).empty(); }));
  EXPECT_EQ("a1", fakesite::form_value(api.received(fakesite::web_api::album_videos_path)[0].body, "albumid"));
}

// Download while nobody is signed in: the sign-in dialog first, and nothing
// once it was cancelled.
TEST_F(FrameMyVideos, ADownloadWaitsForTheSignIn) {
  add_item(L"jinrituijian_layout", L"jinrituijian_iteam", L"item", 40);
  inside(L"jinrituijian_buton_file_40").set_name(L"jinrituijian_buton_file_v1");
  backend->push_modal_answer([](platform::ui::dialog& d) { d.end_dialog(platform::ui::IDCANCEL); });
  const std::string before = qel_test::log_text();
  platform::skin::click(inside(L"jinrituijian_buton_loaddown_40"));
  EXPECT_EQ(1u, backend->modal_runs());
  EXPECT_EQ(std::string::npos, qel_test::log_text().substr(before.size()).find("AddDownloadByUuid"));
}

TEST_F(FrameMyVideos, AFailedSignInIsToldAndChangesNothing) {
  std::vector<std::wstring> prompts;
  answer_prompt(prompts);
  frame->OnSignedIn();
  EXPECT_EQ((std::vector<std::wstring>{qel::ui_text[26]}), prompts);
  EXPECT_FALSE(frame->signed_in());
  EXPECT_EQ(L"tab_shipingguanli_disable", named(L"checkbox_shipingguanli").props().style);
}

// Signed in: the page tabs' looks on the main tab check boxes, the player
// told; signed out: every list of the user emptied, the looks disabled, the
// player told again.
TEST_F(FrameMyVideos, SigningInAndOutChangesTheTabsTheListsAndThePlayer) {
  ASSERT_TRUE(frame->CreatePlayer());
  frame->player_object().play();
  movie->clear();
  sign_in();
  frame->OnSignedIn();
  EXPECT_TRUE(frame->signed_in());
  EXPECT_EQ(L"tab_shipingguanli_image", named(L"checkbox_shipingguanli").props().style);
  EXPECT_EQ(L"tab_shangchuanzhongxin_image", named(L"checkbox_shangchuanzhongxin").props().style);
  EXPECT_EQ(L"", named(L"btn_login").props().style);
  ASSERT_EQ(1u, movie->requests().size());
  EXPECT_NE(std::string::npos, movie->requests()[0].find("userLogin")) << movie->requests()[0];

  add_item(L"yifabu_listboxex", L"yifabu_listboxex_item_", L"v1", 1);
  add_item(L"chulizhong_listboxex", L"chulizhong_listboxex_item_", L"v2", 2);
  add_item(L"fabushibei_listboxex", L"chulizhong_listboxex_item_", L"v3", 3);
  frame->OnSignedOut();
  EXPECT_FALSE(frame->signed_in());
  EXPECT_TRUE(frame->signed_in_user().access_token.empty());
  for (const wchar_t* gone : {L"v1", L"v2", L"v3"}) EXPECT_FALSE(named(gone)) << gone;
  EXPECT_EQ(L"tab_shipingguanli_disable", named(L"checkbox_shipingguanli").props().style);
  EXPECT_EQ(L"tab_shangchuanzhongxin_disable", named(L"checkbox_shangchuanzhongxin").props().style);
  EXPECT_EQ(L"hand_cur", named(L"btn_login").props().style);
  ASSERT_EQ(2u, movie->requests().size());
  EXPECT_NE(std::string::npos, movie->requests()[1].find("userLogout")) << movie->requests()[1];
}

TEST_F(FrameMyVideos, TheReloadMarkIsWrittenOnlyOnAChange) {
  const control mark = named(L"albumvideo_reload_lay");
  const int before = mark.props().redraws;
  frame->set_reload_state(0);
  EXPECT_EQ(before, mark.props().redraws);
  frame->set_reload_state(4);
  EXPECT_EQ(4u, mark.state());
  EXPECT_EQ(before + 1, mark.props().redraws);
  frame->set_reload_state(4);
  EXPECT_EQ(before + 1, mark.props().redraws);
}

TEST_F(FrameMyVideos, TheSignInButtonsLook) {
  EXPECT_EQ(1, frame->SetLoginButtonLook(false));
  EXPECT_EQ(L"hand_cur", named(L"btn_login").props().style);
  EXPECT_EQ(1, frame->SetLoginButtonLook(true));
  EXPECT_EQ(L"", named(L"btn_login").props().style);
}

}  // namespace
