// The main frame's content lists headless, on the program's skin against the
// local site: items built from records (key, duration, quality, texts,
// pictures), emptying, paging by the scroll bars, the search with its title
// and result tabs, the main tabs, the player page and the settings menu.
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/user.h"
#include "client/core/files.h"
#include "client/core/ui_text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/volume_bar.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/views/make_view.h"
#include "platform/desktop/desktop_double.h"
#include "platform/folders/folders.h"
#include "platform/movie/fake_movie_host.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "tests/controllers/content_site.h"
#include "tests/platform/skin_fixture.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

namespace fs = boost::filesystem;
using platform::skin::control;

std::wstring program_skin(const std::string& name) {
  return platform::from_path(fs::path(QEL_PROGRAM_SKINS) / name / "config.xml");
}

std::vector<control> children_of(control parent) {
  std::vector<control> out;
  for (control c = parent.first_child(); c; c = c.next_sibling()) out.push_back(c);
  return out;
}

// The items of a list: its children after the template.
std::vector<control> items_of(control layout) {
  std::vector<control> all = children_of(layout);
  if (!all.empty()) all.erase(all.begin());
  return all;
}

qel::view::video video(const std::wstring& id, const std::wstring& quality = L"", std::uint32_t seconds = 0) {
  qel::view::video v;
  v.id = id;
  v.title = L"title " + id;
  v.user_name = L"user " + id;
  v.bitdefault = quality;
  v.timespan = seconds;
  v.image = L"http://127.0.0.1/images/" + id + L".jpg";
  return v;
}

class MainFrameLists : public qel_test::content_site {
 protected:
  void SetUp() override {
    fs::remove(platform::to_path(qel::app_data_folder()) / "config.xml");
    desktop = new platform::desktop::desktop_double;
    platform::desktop::install(std::unique_ptr<platform::desktop::desktop>(desktop));
    parts.make_movie_host = [this](platform::web::web_view*) {
      auto host = std::make_unique<platform::movie::fake_movie_host>();
      movie = host.get();
      return host;
    };
    parts.make_screen_saver = [this] {
      return std::make_unique<platform::desktop::screen_saver_double>(platform::desktop::saver_state::not_available,
                                                                      &saver_asked);
    };
    parts.end_process = [](int) {};
  }
  void TearDown() override {
    frame.reset();
    qel::set_app_skin(0);
    if (skin) platform::skin::ReleaseStyle(skin);
    platform::desktop::install(nullptr);
    content_site::TearDown();
  }

  void create(const std::string& skin_name = "VelmoraSkin") {
    skin = platform::skin::LoadStyleW(program_skin(skin_name).c_str());
    ASSERT_NE(0u, skin);
    qel::set_app_skin(skin);
    frame = std::make_unique<CMainFrame>(parts);
    ASSERT_TRUE(frame->create());
  }

  control named(const wchar_t* name) { return platform::skin::GetPluginByName(frame->handle(), name); }
  platform::ui::LRESULT click(const wchar_t* name) {
    const control c = named(name);
    EXPECT_TRUE(c) << std::string(name, name + wcslen(name));
    return platform::skin::click(c);
  }
  // Whether the list may ask its next page (no page of it under way), once
  // the frame has run what was posted to it.
  bool list_free(qel::view_frame::list which) {
    backend->pump();
    return !frame->under_way(which);
  }
  // Waits until the list holds n items, running the posted messages meanwhile
  // (its page's handling on the UI thread may still be on its way: a test
  // that scrolls on waits for list_free too).
  bool wait_items(control layout, std::size_t n) {
    return wait_until([&] {
      backend->pump();
      return items_of(layout).size() == n;
    });
  }

  platform::ui::headless_backend* backend = new platform::ui::headless_backend;
  platform::ui::application app{std::unique_ptr<platform::ui::backend>(backend)};
  platform::desktop::desktop_double* desktop = nullptr;
  platform::movie::fake_movie_host* movie = nullptr;
  platform::skin::skin_handle skin = 0;
  qel::frame_parts parts;
  std::vector<std::string> saver_asked;
  std::unique_ptr<CMainFrame> frame;
};

// ---- items ---------------------------------------------------------------

TEST_F(MainFrameLists, AVideoItemShowsItsRecordInTheSkinsOrder) {
  api.set_videos({});
  create();
  const control layout = frame->container(qel::view_frame::list::video_results);
  struct row {
    std::wstring quality;
    const wchar_t* style;  // null: the template's look stays
    std::size_t text;
  };
  const row qualities[] = {
      {L"SD", L"jinrituijian_video_quality_Normal", 56}, {L"sd", L"jinrituijian_video_quality_Normal", 56},
      {L"", L"jinrituijian_video_quality_Normal", 56},   {L"HD", L"jinrituijian_video_quality_High", 57},
      {L"hd", L"jinrituijian_video_quality_High", 57},   {L"shd", L"jinrituijian_video_quality_Super", 58},
      {L"SHD", L"jinrituijian_video_quality_Super", 58}, {L"x", nullptr, 0},
  };
  const std::pair<std::uint32_t, const wchar_t*> durations[] = {
      {0, L"00:00:00"}, {59, L"00:00:59"}, {3600, L"01:00:00"}, {360000, L"100:00:00"}};
  int n = 0;
  for (const row& q : qualities) {
    const std::wstring id = L"q" + std::to_wstring(n++);
    SCOPED_TRACE(qel::wide_to_utf8(q.quality));
    frame->AddVideoItem(video(id, q.quality), layout);
    const std::vector<control> parts = children_of(items_of(layout).back());
    ASSERT_GE(parts.size(), 6u);
    EXPECT_EQ(L"jinrituijian_buton_file_" + id, parts[0].name());
    if (q.style) {
      EXPECT_EQ(q.style, parts[2].props().style);
      EXPECT_EQ(std::wstring(qel::ui_text[q.text]), parts[2].text());
    } else {
      EXPECT_EQ(L"jinrituijian_video_quality_Normal", parts[2].props().style);  // the template's
      EXPECT_EQ(L"", parts[2].text());
    }
    EXPECT_EQ(1u, parts[3].state());
    EXPECT_EQ(L"title " + id, parts[4].text());
    EXPECT_EQ(L"user " + id, parts[5].text());
    EXPECT_TRUE(items_of(layout).back().props().visible);
  }
  for (const auto& d : durations) {
    const std::wstring id = L"d" + std::to_wstring(d.first);
    frame->AddVideoItem(video(id, L"Hd", d.first), layout);
    EXPECT_EQ(d.second, children_of(items_of(layout).back())[1].text());
  }
  // The template stays hidden and first; its search hint went with the first item.
  EXPECT_FALSE(layout.first_child().props().visible);
  EXPECT_FALSE(named(L"search_tip").props().visible);
}

TEST_F(MainFrameLists, AKeyAlreadyListedIsNotAddedTwiceButGetsItsPicture) {
  api.set_videos({});
  create();
  const control layout = frame->container(qel::view_frame::list::album_videos);
  qel::view::video v = video(L"Same");
  frame->AddVideoItem(v, layout);
  EXPECT_EQ(1u, items_of(layout).size());
  EXPECT_EQ(L"", items_of(layout)[0].first_child().props().image);  // no picture yet

  const fs::path picture = fs::path(qel_test::fresh_dir("pictures")) / "same.jpg";
  qel_test::write_file(picture, fakesite::image_bytes("same.jpg"));
  v.image = platform::from_path(picture);
  v.id = L"same";  // ids compare without regard to case
  frame->AddVideoItem(v, layout);
  ASSERT_EQ(1u, items_of(layout).size());
  const platform::skin::properties key = items_of(layout)[0].first_child().props();
  EXPECT_EQ(0u, key.image.find(L"ShipingResObj")) << qel::wide_to_utf8(key.image);
  EXPECT_EQ(128, key.image_width);
  EXPECT_EQ(80, key.image_height);
}

TEST_F(MainFrameLists, AMissingOrBrokenPictureLeavesTheItemWithoutOne) {
  api.set_videos({});
  create();
  const control layout = frame->container(qel::view_frame::list::video_results);
  const fs::path folder = qel_test::fresh_dir("pictures");
  qel_test::write_file(folder / "page.jpg", "<html>not found</html>");
  struct row {
    const char* what;
    std::wstring file;
  };
  const row rows[] = {{"missing", platform::from_path(folder / "gone.jpg")},
                      {"not a picture", platform::from_path(folder / "page.jpg")}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string before = qel_test::log_text();
    qel::view::video v = video(L"broken" + std::to_wstring(n++));
    v.image = r.file;
    frame->AddVideoItem(v, layout);
    ASSERT_FALSE(items_of(layout).empty());
    EXPECT_EQ(L"", items_of(layout).back().first_child().props().image);
    EXPECT_NE(std::string::npos, qel_test::log_text().substr(before.size()).find("CMainFrame::ShowItemImage--->"));
  }
}

TEST_F(MainFrameLists, AnAlbumItemShowsItsCountNamesAndNumbers) {
  api.set_videos({});
  create();
  const control layout = frame->container(qel::view_frame::list::hot_albums);
  qel::view::album a;
  a.id = L"a1";
  a.title = L"album one";
  a.user_name = L"owner";
  a.play_count = 1234;
  a.comment_count = 5;
  a.video_count = 12;
  frame->AddAlbumItem(a, layout);
  frame->AddAlbumItem(a, layout);
  ASSERT_EQ(1u, items_of(layout).size());
  const std::vector<control> parts = children_of(items_of(layout)[0]);
  ASSERT_GE(parts.size(), 6u);
  EXPECT_EQ(L"remenzhuanji_buton_file_a1", parts[0].name());
  EXPECT_EQ(L"12个视频", parts[1].text());
  EXPECT_EQ(160, parts[1].width());
  EXPECT_EQ(L"album one", parts[2].text());
  EXPECT_EQ(L"owner", parts[3].text());
  EXPECT_EQ(L"1234", parts[4].text());
  EXPECT_EQ(L"5", parts[5].text());
}

TEST_F(MainFrameLists, AnAlbumCountInEnglish) {
  qel::use_english_texts();
  api.set_videos({});
  create("Skin_EN");
  const control layout = frame->container(qel::view_frame::list::album_results);
  qel::view::album a;
  a.id = L"a2";
  a.video_count = 3;
  frame->AddAlbumItem(a, layout);
  ASSERT_EQ(1u, items_of(layout).size());
  EXPECT_EQ(L"3Video", children_of(items_of(layout)[0])[1].text());
}

TEST_F(MainFrameLists, EmptyingKeepsTheTemplateAndTheListFillsAgain) {
  api.set_videos({});
  create();
  const control layout = frame->container(qel::view_frame::list::album_videos);
  const control templ = layout.first_child();
  for (int i = 0; i < 5; ++i) frame->AddVideoItem(video(L"v" + std::to_wstring(i)), layout);
  ASSERT_EQ(5u, items_of(layout).size());
  frame->EmptyList(layout);
  EXPECT_TRUE(items_of(layout).empty());
  EXPECT_EQ(templ, layout.first_child());
  frame->AddVideoItem(video(L"v1"), layout);
  EXPECT_EQ(1u, items_of(layout).size());
}

// ---- paging ----------------------------------------------------------------

TEST_F(MainFrameLists, ScrollingToTheEndAsksTheNextPageOnceUntilTheListEnds) {
  api.set_videos(numbered_videos("n", 50));  // pages of 20: 20, 20, 10
  create();
  const control layout = frame->container(qel::view_frame::list::newest);
  const control bar = named(L"jinrituijian_v_scrollbar");
  ASSERT_TRUE(wait_items(layout, 20u));
  EXPECT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::newest); }));
  EXPECT_GT(bar.scroll_range(), 0);

  // Actions other than a page down or the end never ask, even at the end.
  bar.set_scroll_pos(bar.scroll_range());
  for (int action : {0, 1, 2, 4, 5, 6}) {
    platform::skin::raise_event(bar, platform::skin::scrolled, action);
  }
  EXPECT_EQ((std::vector<std::string>{"1"}), pages_asked(fakesite::web_api::recommend_path));
  // Not at the end: no page either.
  bar.set_scroll_pos(0);
  platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
  EXPECT_EQ(1u, pages_asked(fakesite::web_api::recommend_path).size());

  // To the end: the next page, once, with the hint shown until it arrives.
  platform::skin::scroll(bar, platform::skin::to_end);
  platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
  EXPECT_TRUE(frame->under_way(qel::view_frame::list::newest));
  EXPECT_TRUE(named(L"hot_album_tip").props().visible);
  ASSERT_TRUE(wait_items(layout, 40u));
  EXPECT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::newest); }));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_asked(fakesite::web_api::recommend_path));

  platform::skin::scroll(bar, platform::skin::to_end);
  ASSERT_TRUE(wait_items(layout, 50u));
  EXPECT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::newest); }));
  // The last page came: the end asks for nothing more.
  platform::skin::scroll(bar, platform::skin::to_end);
  platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::to_end);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_asked(fakesite::web_api::recommend_path));
  EXPECT_TRUE(list_free(qel::view_frame::list::newest));
}

// ---- search ------------------------------------------------------------------

TEST_F(MainFrameLists, TheSearchBoxStartsWithItsHintAndAnEmptySearchPrompts) {
  create();
  ASSERT_NE(nullptr, frame->search_box());
  EXPECT_EQ(std::wstring(qel::ui_text[66]), frame->search_box()->text());
  EXPECT_EQ(frame->search_box()->handle(), named(L"edit_search_obj").props().hosted);
  EXPECT_EQ(L"新宋体", frame->search_box()->default_format().face);
  EXPECT_EQ(platform::ui::rgb(226, 226, 226), frame->search_box()->default_format().colour);
  EXPECT_FALSE(frame->search_box()->has_style(platform::ui::rich_edit::multi_line));

  std::wstring shown;
  backend->push_modal_answer([&](platform::ui::dialog& d) {
    shown = dynamic_cast<CPromptDialog&>(d).box().text();
    d.end_dialog(platform::ui::IDOK);
  });
  click(L"button_search");
  EXPECT_EQ(std::wstring(qel::ui_text[60]), shown);
  EXPECT_TRUE(api.received(fakesite::web_api::search_path).empty());
  EXPECT_FALSE(named(L"tab_button_search_tabpage_layout").props().visible);
}

TEST_F(MainFrameLists, ASearchShowsItsTitleResultsAndCountsAndANewKeywordStartsAgain) {
  api.set_videos(numbered_videos("s", 5));
  create();
  const control results = frame->container(qel::view_frame::list::video_results);
  frame->search_box()->user_edited(L"video s");
  frame->search_box()->user_pressed_enter();  // Enter in the box searches
  EXPECT_TRUE(named(L"tab_button_search_tabpage_layout").props().visible);
  EXPECT_FALSE(named(L"tab_jinchaituijian_tabpage_layout").props().visible);
  EXPECT_EQ(L"搜索\"video s\"的结果", named(L"search_title").text());
  ASSERT_TRUE(wait_items(results, 5u));
  EXPECT_EQ(L"视频(5)", named(L"shiping").text());
  EXPECT_EQ(std::wstring(L"专辑(") + std::to_wstring(frame->album_result_count()) + L")", named(L"zhuanji").text());
  EXPECT_EQ(std::wstring(L"电视台(") + std::to_wstring(frame->channel_result_count()) + L")",
            named(L"dianshitai").text());
  const std::size_t asked = api.received(fakesite::web_api::search_path).size();
  EXPECT_EQ(1u, asked);
  {
    std::lock_guard<std::recursive_mutex> hold(frame->search_lock);
    EXPECT_EQ(L"video s", frame->search_keyword);
  }

  // The same keyword keeps what is shown.
  click(L"button_search");
  backend->pump();
  EXPECT_EQ(5u, items_of(results).size());
  EXPECT_EQ(asked, api.received(fakesite::web_api::search_path).size());

  // A new keyword empties the lists and asks page 1 again.
  api.set_videos(numbered_videos("t", 2));
  frame->search_box()->user_edited(L"video t");
  click(L"button_search");
  EXPECT_EQ(L"搜索\"video t\"的结果", named(L"search_title").text());
  ASSERT_TRUE(wait_items(results, 2u));
  EXPECT_EQ(L"视频(2)", named(L"shiping").text());
  const std::vector<fakesite::request> sent = api.received(fakesite::web_api::search_path);
  ASSERT_EQ(asked + 1, sent.size());
  EXPECT_EQ("1", fakesite::form_value(sent.back().body, "pagenum"));
  EXPECT_EQ("video t", fakesite::form_value(sent.back().body, "keyword"));
  for (const control item : items_of(results)) {
    EXPECT_EQ(0u, item.first_child().name().find(L"jinrituijian_buton_file_t"));
  }
}

TEST_F(MainFrameLists, TheSearchTitleInEnglish) {
  qel::use_english_texts();
  create("Skin_EN");
  frame->search_box()->user_edited(L"demo");
  click(L"button_search");
  EXPECT_EQ(L"Search \" demo\" Result ", named(L"search_title").text());
  frame->SetSearchCounts(3, 4, 0);
  EXPECT_EQ(L"Video (3)", named(L"shiping").text());
  EXPECT_EQ(L"Album (4)", named(L"zhuanji").text());
  EXPECT_EQ(L"Television (0)", named(L"dianshitai").text());
}

TEST_F(MainFrameLists, TheAlbumTabShowsItsListAndAsksItsFirstPage) {
  create();
  frame->search_box()->user_edited(L"demo");
  click(L"button_search");
  ASSERT_TRUE(wait_until([&] { return !api.received(fakesite::web_api::search_path).empty(); }));
  click(L"zhuanji");
  EXPECT_TRUE(named(L"zhuanji_layout").props().visible);
  EXPECT_FALSE(named(L"shiping_layout").props().visible);
  EXPECT_TRUE(wait_until([&] { return api.received(fakesite::web_api::search_path).size() == 2u; }));
  click(L"shiping");
  EXPECT_TRUE(named(L"shiping_layout").props().visible);
  EXPECT_FALSE(named(L"zhuanji_layout").props().visible);
}

// A reply without videos settles the search: the loading hint goes, the
// tabs take the reply's counts, and nothing more is asked for the keyword.
// A new keyword searched from the album tab asks only for albums; its
// videos come when their tab opens.
TEST_F(MainFrameLists, AnEmptyVideoReplySettlesAndANewKeywordLoadsItsVideosWhenTheirTabOpens) {
  api.set_videos(numbered_videos("s", 5));
  fakesite::album holiday;
  holiday.albumid = "holiday";
  holiday.name = "holiday album";
  api.set_albums({holiday});
  create();
  const control results = frame->container(qel::view_frame::list::video_results);
  auto searches = [&] { return api.received(fakesite::web_api::search_path); };
  frame->search_box()->user_edited(L"holiday");
  click(L"button_search");
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return named(L"zhuanji").text() == L"专辑(1)";
  }));
  EXPECT_EQ(L"视频(0)", named(L"shiping").text());
  EXPECT_FALSE(named(L"search_tip").props().visible);
  EXPECT_TRUE(items_of(results).empty());
  backend->pump();
  ASSERT_EQ(1u, searches().size());

  click(L"zhuanji");
  ASSERT_TRUE(wait_items(named(L"zhuanji_layout"), 1u));
  ASSERT_EQ(2u, searches().size());
  frame->search_box()->user_edited(L"video s");
  click(L"button_search");
  ASSERT_TRUE(wait_until([&] { return searches().size() == 3u; }));
  EXPECT_EQ("album", fakesite::form_value(searches().back().body, "range"));
  click(L"shiping");
  ASSERT_TRUE(wait_items(results, 5u));
  EXPECT_EQ(L"视频(5)", named(L"shiping").text());
  EXPECT_EQ("video", fakesite::form_value(searches().back().body, "range"));
  EXPECT_EQ("video s", fakesite::form_value(searches().back().body, "keyword"));
  EXPECT_EQ("1", fakesite::form_value(searches().back().body, "pagenum"));
}

// A found album shows its videos in its panel with the way back; scrolled
// to its end it asks for its next page once, and the way back shows the
// albums found again.
TEST_F(MainFrameLists, AFoundAlbumPagesToItsEndAndItsBackButtonShowsTheAlbumsAgain) {
  fakesite::album big;
  big.albumid = "big";
  big.name = "big album";
  big.videos = numbered_videos("b", 25);  // pages of 20: 20, 5
  api.set_albums({big});
  create();
  const control videos = frame->container(qel::view_frame::list::search_album_videos);
  const control albums = frame->container(qel::view_frame::list::album_results);
  frame->search_box()->user_edited(L"big");
  click(L"button_search");
  click(L"zhuanji");
  ASSERT_TRUE(wait_items(albums, 1u));

  click(L"remenzhuanji_buton_file_big");
  ASSERT_TRUE(wait_items(videos, 20u));
  ASSERT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::search_album_videos); }));
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(videos));
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(L"search_button_fanhui")));
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(L"SearchZhuanjiChild_V_Scrollbar")));
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(albums));
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(named(L"zhuanji_v_scrollbar")));

  const control bar = named(L"SearchZhuanjiChild_V_Scrollbar");
  ASSERT_GT(bar.scroll_range(), 0);
  platform::skin::scroll(bar, platform::skin::to_end);
  platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);  // asked already
  ASSERT_TRUE(wait_items(videos, 25u));
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), pages_asked(fakesite::web_api::album_videos_path));
  EXPECT_EQ(videos.scroll_pos(), bar.scroll_pos());

  click(L"search_button_fanhui");
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(albums));
  EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(L"zhuanji_v_scrollbar")));
  EXPECT_FALSE(platform::skin::Plugin_IsVisible(named(L"SearchZhuanjiChildLayoutBack")));
  EXPECT_EQ(1u, items_of(albums).size());
}

// ---- a failing site ------------------------------------------------------------

// Each list against a site that refuses its page, answers it empty, or
// stalls it: the list ends its loading (its own hint goes), shows its own
// panel (or, without one, the balloon and for the search its failure text)
// and no other list's panel, and fills once the site answers: after
// 重新加载, or the tab (the search: 搜索) again. A stalled page shows the
// list's hint until it comes.
TEST_F(MainFrameLists, EachListEndsItsLoadingOnAFailureShowsItsOwnPanelAndFillsAgain) {
  using fault = void (*)(fakesite::web_api&, const char* path, bool on);
  const struct {
    const char* name;
    fault set;
    bool fails;
  } faults[] = {
      {"refused", [](fakesite::web_api& a, const char* p, bool on) { a.refuse(p, on ? fakesite::web_api::forever : 0); },
       true},
      {"empty reply", [](fakesite::web_api& a, const char* p, bool on) { a.answer_empty(p, on); }, true},
      {"stalled", [](fakesite::web_api& a, const char* p, bool on) { a.stall(p, on); }, false},
  };
  const struct {
    const char* name;
    const char* path;
    const wchar_t* layout;
    const wchar_t* hint;
    const wchar_t* panel;        // null: the list has none
    const wchar_t* reload;       // the panel's button, or the action that asks again
    std::function<void()> open;  // shows the list, which asks its first page
    std::size_t items;
  } lists[] = {
      {"picks", fakesite::web_api::recommend_path, L"jinrituijian_layout", L"hot_album_tip", L"video_reload_lay",
       L"no_net_video_btn", [] {}, 3},
      {"hot albums", fakesite::web_api::hot_albums_path, L"remenzhuanji_layout", L"hot_album_tip",
       L"album_reload_lay", L"no_net_album_btn", [&] { click(L"remenzhuanji"); }, 2},
      {"an album's videos", fakesite::web_api::album_videos_path, L"remenzhuanji_child_layout", L"hot_album_tip2",
       L"albumvideo_reload_lay", L"no_net_album_video_btn",
       [&] {
         click(L"remenzhuanji");
         ASSERT_TRUE(wait_items(named(L"remenzhuanji_layout"), 2u));
         click(L"remenzhuanji_buton_file_a1");
       },
       2},
      {"found videos", fakesite::web_api::search_path, L"shiping_layout", L"search_tip", nullptr, L"button_search",
       [&] {
         frame->search_box()->user_edited(L"e");
         click(L"button_search");
       },
       2},
      {"found albums", fakesite::web_api::search_path, L"zhuanji_layout", L"search_tip", nullptr, L"button_search",
       [&] {
         frame->search_box()->user_edited(L"e");
         click(L"button_search");
         click(L"zhuanji");
       },
       2},
      {"a found album's videos", fakesite::web_api::album_videos_path, L"SearchZhuanji_child_layout",
       L"search_tip2", nullptr, L"remenzhuanji_buton_file_a1",
       [&] {
         frame->search_box()->user_edited(L"e");
         click(L"button_search");
         click(L"zhuanji");
         ASSERT_TRUE(wait_items(named(L"zhuanji_layout"), 2u));
         click(L"remenzhuanji_buton_file_a1");
       },
       2},
  };
  const wchar_t* const panels[] = {L"video_reload_lay", L"album_reload_lay", L"albumvideo_reload_lay"};
  for (const auto& f : faults) {
    for (const auto& l : lists) {
      SCOPED_TRACE(std::string(f.name) + ", " + l.name);
      f.set(api, l.path, true);
      create();
      const std::size_t balloons = desktop->notifications().size() + desktop->balloons().size();
      l.open();
      const control layout = named(l.layout);
      if (f.fails) {
        // The balloon came, and the loading ended (the found albums are
        // asked once their tab opens, after the videos failed).
        ASSERT_TRUE(wait_until([&] {
          backend->pump();
          return desktop->notifications().size() + desktop->balloons().size() > balloons &&
                 !named(l.hint).props().visible;
        }));
        for (const wchar_t* panel : panels) {
          EXPECT_EQ(l.panel && std::wstring(panel) == l.panel, named(panel).props().visible)
              << qel::wide_to_utf8(panel);
        }
        if (std::wstring(l.hint) == L"search_tip") {
          EXPECT_TRUE(named(L"search_fail_tip").props().visible);
        }
        f.set(api, l.path, false);
        if (std::wstring(l.reload) == L"remenzhuanji_buton_file_a1") click(L"search_button_fanhui");
        click(l.reload);
      } else {
        ASSERT_TRUE(wait_until([&] { return api.stalled(l.path) == 1; }));
        backend->pump();
        EXPECT_TRUE(named(l.hint).props().visible);
        f.set(api, l.path, false);
      }
      ASSERT_TRUE(wait_items(layout, l.items));
      EXPECT_TRUE(wait_until([&] {
        backend->pump();
        return !named(l.hint).props().visible;
      }));
      EXPECT_TRUE(layout.props().visible);
      for (const wchar_t* panel : panels) EXPECT_FALSE(named(panel).props().visible) << qel::wide_to_utf8(panel);
      EXPECT_FALSE(named(L"search_fail_tip").props().visible);
      frame.reset();
      qel::set_app_skin(0);
      platform::skin::ReleaseStyle(skin);
      skin = 0;
    }
  }
}

// A panel is its own list's: after the hot albums failed, the picks show
// without it, and the albums' panel is back with the albums.
TEST_F(MainFrameLists, AFailedListsPanelShowsOnlyWithItsList) {
  api.refuse(fakesite::web_api::hot_albums_path);
  create();
  const control picks = named(L"jinrituijian_layout");
  ASSERT_TRUE(wait_items(picks, 3u));
  click(L"remenzhuanji");
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return named(L"album_reload_lay").props().visible;
  }));
  EXPECT_FALSE(named(L"hot_album_tip").props().visible);
  click(L"jinrituijian");
  EXPECT_FALSE(named(L"album_reload_lay").props().visible);
  EXPECT_FALSE(named(L"video_reload_lay").props().visible);
  EXPECT_TRUE(picks.props().visible);
  EXPECT_FALSE(named(L"hot_album_tip").props().visible);
  // The albums again: asked again, and refused again.
  const std::size_t asked = api.received(fakesite::web_api::hot_albums_path).size();
  click(L"remenzhuanji");
  EXPECT_TRUE(named(L"album_reload_lay").props().visible);
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return api.received(fakesite::web_api::hot_albums_path).size() == asked + 1 && !frame->under_way(qel::view_frame::list::hot_albums);
  }));
  api.refuse(fakesite::web_api::hot_albums_path, 0);
  click(L"no_net_album_btn");
  ASSERT_TRUE(wait_items(named(L"remenzhuanji_layout"), 2u));
  backend->pump();
  EXPECT_FALSE(named(L"album_reload_lay").props().visible);
  const std::vector<fakesite::request> sent = api.received(fakesite::web_api::hot_albums_path);
  EXPECT_EQ("1", fakesite::form_value(sent.back().body, "pagenum"));
}

// A failed search and a search without a hit look different; the same
// keyword searched again once the site is back finds its videos.
TEST_F(MainFrameLists, AFailedSearchSaysSoAndTheSameKeywordAsksAgain) {
  create();
  const control results = frame->container(qel::view_frame::list::video_results);
  auto balloons = [&] { return desktop->notifications().size() + desktop->balloons().size(); };
  const std::size_t at_start = balloons();
  // The keyword searched while the site refuses: the failure text, no hint.
  auto refused = [&](const wchar_t* keyword) {
    api.refuse(fakesite::web_api::search_path);
    frame->search_box()->user_edited(keyword);
    click(L"button_search");
    EXPECT_TRUE(wait_until([&] {
      backend->pump();
      return named(L"search_fail_tip").props().visible;
    }));
    EXPECT_FALSE(named(L"search_tip").props().visible);
    api.refuse(fakesite::web_api::search_path, 0);
  };
  refused(L"River");
  EXPECT_EQ(at_start + 1, balloons());

  frame->search_box()->user_edited(L"nothing like it");
  click(L"button_search");
  ASSERT_TRUE(wait_until([&] {
    backend->pump();
    return !named(L"search_tip").props().visible && api.received(fakesite::web_api::search_path).size() == 2u;
  }));
  EXPECT_FALSE(named(L"search_fail_tip").props().visible);
  EXPECT_EQ(L"视频(0)", named(L"shiping").text());
  EXPECT_EQ(at_start + 1, balloons());

  refused(L"River");
  click(L"button_search");
  ASSERT_TRUE(wait_items(results, 1u));
  backend->pump();
  EXPECT_FALSE(named(L"search_fail_tip").props().visible);
  EXPECT_EQ(L"视频(1)", named(L"shiping").text());
}

// ---- one page at a time ------------------------------------------------------------

// Each list with its second page held back by the site while the user clicks
// its tab, scrolls to the end again, pages down, reloads or searches a new
// keyword; then the page comes, comes empty or fails. While the page is held
// nothing else goes out (a new keyword's or 重新加载's page 1 waits behind
// it); afterwards the list, scrolled on, shows each of its items once, and
// each page was asked once more only where its reply failed or the list
// started over.
class MainFrameHeldPages : public MainFrameLists {
 protected:
  static constexpr std::size_t items = 45;  // pages of 20: 20, 20, 5

  struct paged_list {
    const char* path;
    qel::view_frame::list which;
    const wchar_t* bar;
    const wchar_t* tab;     // the list's tab, or null
    const wchar_t* reload;  // the 重新加载 of its panel, or null
    std::function<void()> open;
  };

  void SetUp() override {
    MainFrameLists::SetUp();
    api.set_videos(numbered_videos("s", static_cast<int>(items)));
    std::vector<fakesite::album> albums;
    for (std::size_t i = 0; i < items; ++i) {
      fakesite::album a;
      a.albumid = "a" + std::to_string(i);
      a.name = "album s " + a.albumid;
      if (i == 0) a.videos = numbered_videos("s", static_cast<int>(items));
      albums.push_back(a);
    }
    api.set_albums(albums);
  }

  void search_for(const wchar_t* keyword) {
    frame->search_box()->user_edited(keyword);
    click(L"button_search");
  }
  void open_first_album(const wchar_t* albums_layout) {
    ASSERT_TRUE(wait_items(named(albums_layout), 20u));
    click(L"remenzhuanji_buton_file_a0");
  }

  // The page numbers asked at the list's path from the request `from` on.
  std::vector<std::string> pages_asked(const char* path, std::size_t from) {
    const std::vector<fakesite::request> sent = api.received(path);
    std::vector<std::string> pages;
    for (std::size_t i = from; i < sent.size(); ++i) pages.push_back(fakesite::form_value(sent[i].body, "pagenum"));
    return pages;
  }

  void check(const paged_list& l, const std::vector<std::string>& actions) {
    for (const std::string& action : actions) {
      for (const std::string outcome : {"came", "empty", "failed"}) {
        SCOPED_TRACE(action + ", " + outcome);
        check_one(l, action, outcome);
        frame.reset();
        qel::set_app_skin(0);
        platform::skin::ReleaseStyle(skin);
        skin = 0;
        api.stall(l.path, false);
        api.answer_empty(l.path, false);
        api.refuse(l.path, 0);
      }
    }
  }

  void check_one(const paged_list& l, const std::string& action, const std::string& outcome) {
    create();
    l.open();
    const control layout = frame->container(l.which);
    const control bar = named(l.bar);
    ASSERT_TRUE(wait_items(layout, 20u));
    ASSERT_TRUE(wait_until([&] { return list_free(l.which); }));
    const std::size_t before = api.received(l.path).size();
    api.stall(l.path);
    platform::skin::scroll(bar, platform::skin::to_end);
    ASSERT_TRUE(wait_until([&] { return api.stalled(l.path) == 1; }));

    const bool keyword = action == "keyword";
    if (action == "tab") click(l.tab);
    if (action == "scroll to end") platform::skin::scroll(bar, platform::skin::to_end);
    if (action == "page down") platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
    if (action == "reload") click(l.reload);
    if (keyword) search_for(l.which == qel::view_frame::list::video_results ? L"video s" : L"album s");
    backend->pump();
    // Held, nothing else goes out (a new keyword's page 1 waits in the
    // request thread's queue behind the held page).
    EXPECT_EQ(std::vector<std::string>{"2"}, pages_asked(l.path, before));

    if (outcome == "failed") api.refuse(l.path, 1);
    if (outcome == "empty") api.answer_empty(l.path);
    api.stall(l.path, false);
    if (outcome == "empty") {
      // The empty reply handled (the flag back), later pages come as usual.
      ASSERT_TRUE(wait_until([&] {
        backend->pump();
        return api.stalled(l.path) == 0 && !frame->under_way(l.which);
      }));
      api.answer_empty(l.path, false);
    }
    // A new keyword while the page was held started the list over: the held
    // page's reply or failure changes nothing, and page 1 of the new start
    // waited behind it. An empty reply meets that page 1 too. (重新加载 is
    // hidden while its list has not failed: clicking it does nothing.)
    const bool restarted = keyword;
    const bool faulted = outcome != "came";
    // A list with a reload panel shows it after a fault: 重新加载 starts it
    // over from page 1.
    const bool reloaded = faulted && l.reload && !keyword;
    if (reloaded) {
      ASSERT_TRUE(wait_until([&] {
        backend->pump();
        return named(l.reload).parent().props().visible;
      }));
      click(l.reload);
    }
    EXPECT_TRUE(wait_until([&] {
      backend->pump();
      platform::skin::scroll(bar, platform::skin::to_end);
      return items_of(layout).size() == items;
    })) << items_of(layout).size();
    backend->pump();
    std::set<std::wstring> shown;
    for (const control item : items_of(layout)) shown.insert(item.name());
    EXPECT_EQ(items, shown.size());

    const std::vector<std::string> pages = pages_asked(l.path, before);
    using pages_list = std::vector<std::string>;
    if (restarted) {
      const pages_list expected =
          outcome == "empty" ? pages_list{"2", "1", "1", "2", "3"} : pages_list{"2", "1", "2", "3"};
      EXPECT_EQ(expected, pages);
    } else {
      const pages_list expected = !faulted ? pages_list{"2", "3"}
                                  : reloaded ? pages_list{"2", "1", "2", "3"}
                                             : pages_list{"2", "2", "3"};
      EXPECT_EQ(expected, pages);
    }
  }
};

TEST_F(MainFrameHeldPages, Picks) {
  check({fakesite::web_api::recommend_path, qel::view_frame::list::newest, L"jinrituijian_v_scrollbar",
         L"checkbox_jinchaituijian", L"no_net_video_btn", [] {}},
        {"tab", "scroll to end", "page down", "reload"});
}

TEST_F(MainFrameHeldPages, HotAlbums) {
  check({fakesite::web_api::hot_albums_path, qel::view_frame::list::hot_albums, L"remenzhuanji_v_scrollbar",
         L"remenzhuanji", L"no_net_album_btn", [&] { click(L"remenzhuanji"); }},
        {"tab", "scroll to end", "page down", "reload"});
}

TEST_F(MainFrameHeldPages, AHotAlbumsVideos) {
  check({fakesite::web_api::album_videos_path, qel::view_frame::list::album_videos, L"remenzhuanji_child_v_scrollbar",
         nullptr, L"no_net_album_video_btn",
         [&] {
           click(L"remenzhuanji");
           open_first_album(L"remenzhuanji_layout");
         }},
        {"scroll to end", "page down", "reload"});
}

TEST_F(MainFrameHeldPages, FoundVideos) {
  check({fakesite::web_api::search_path, qel::view_frame::list::video_results, L"shiping_v_scrollbar", L"shiping",
         nullptr, [&] { search_for(L"s"); }},
        {"tab", "scroll to end", "page down", "keyword"});
}

TEST_F(MainFrameHeldPages, FoundAlbums) {
  check({fakesite::web_api::search_path, qel::view_frame::list::album_results, L"zhuanji_v_scrollbar", L"zhuanji",
         nullptr,
         [&] {
           search_for(L"s");
           click(L"zhuanji");
         }},
        {"tab", "scroll to end", "page down", "keyword"});
}

TEST_F(MainFrameHeldPages, AFoundAlbumsVideos) {
  check({fakesite::web_api::album_videos_path, qel::view_frame::list::search_album_videos,
         L"SearchZhuanjiChild_V_Scrollbar", nullptr, nullptr,
         [&] {
           search_for(L"s");
           click(L"zhuanji");
           open_first_album(L"zhuanji_layout");
         }},
        {"scroll to end", "page down"});
}

// ---- a reply or failure of a list that started over ---------------------------

// A failure of a list's page that reaches the UI thread only after the list
// started over (the UI thread was busy meanwhile) is no failure of the new
// start: no balloon, no failure shown over it, its page 1 still under way
// with its hint; a page down asks nothing more, and the list pages on to
// its end, each page asked once.
class MainFrameStaleFailures : public MainFrameHeldPages {
 protected:
  std::size_t balloons() const { return desktop->notifications().size() + desktop->balloons().size(); }

  // Page 2 of the list shown is refused; its failure is handled on the
  // request thread and waits for the UI thread, which runs `start_over`,
  // then the rest (page 1 of the new start held meanwhile). The checks.
  void check(const char* path, qel::view_frame::list which, const wchar_t* bar_name, const wchar_t* hint,
             const wchar_t* panel, const char* logged, std::function<void()> start_over) {
    const control layout = frame->container(which);
    const control bar = named(bar_name);
    ASSERT_TRUE(wait_items(layout, 20u));
    ASSERT_TRUE(wait_until([&] { return list_free(which); }));
    const std::size_t balloons_before = balloons();
    api.refuse(path, 1);
    const std::size_t log_before = qel_test::log_text().size();
    platform::skin::scroll(bar, platform::skin::to_end);
    ASSERT_TRUE(frame->under_way(which));
    ASSERT_TRUE(wait_until([&] { return qel_test::log_text().find(logged, log_before) != std::string::npos; }));

    const std::size_t before = api.received(path).size();
    api.stall(path);
    start_over();
    ASSERT_TRUE(wait_until([&] { return api.stalled(path) == 1; }));
    backend->pump();  // the old failure, then what the new start posted
    EXPECT_EQ(balloons_before, balloons());
    EXPECT_TRUE(frame->under_way(which));
    EXPECT_FALSE(frame->failed(which));
    EXPECT_TRUE(named(hint).props().visible);
    EXPECT_FALSE(named(panel).props().visible);
    platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
    platform::skin::scroll(bar, platform::skin::to_end);
    backend->pump();
    EXPECT_EQ(std::vector<std::string>{"1"}, pages_asked(path, before));

    api.stall(path, false);
    EXPECT_TRUE(wait_until([&] {
      backend->pump();
      platform::skin::scroll(bar, platform::skin::to_end);
      return items_of(layout).size() == items;
    })) << items_of(layout).size();
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_asked(path, before));
    EXPECT_FALSE(named(panel).props().visible);
    EXPECT_EQ(balloons_before, balloons());
  }
};

TEST_F(MainFrameStaleFailures, AnOldSearchsFailureAfterANewKeyword) {
  create();
  search_for(L"s");
  check(fakesite::web_api::search_path, qel::view_frame::list::video_results, L"shiping_v_scrollbar", L"search_tip",
        L"search_fail_tip", "search_view::error--->", [&] { search_for(L"video s"); });
}

TEST_F(MainFrameStaleFailures, AnOldFailureOfAnAlbumOpenedAgain) {
  create();
  click(L"remenzhuanji");
  open_first_album(L"remenzhuanji_layout");
  check(fakesite::web_api::album_videos_path, qel::view_frame::list::album_videos, L"remenzhuanji_child_v_scrollbar",
        L"hot_album_tip2", L"albumvideo_reload_lay", "hot_album_view::error--->", [&] {
          click(L"button_fanhui");
          click(L"remenzhuanji_buton_file_a0");
        });
}

// A page's reply frees its list once: a scroll between the reply's handling
// on the request thread (its rows) and on the UI thread asks nothing, the
// handling asks the next page the list still wants (its hint showing), and a
// scroll while that one is under way asks nothing either. The request thread
// is held after
// page 2 by a request of another list that the site stalls.
TEST_F(MainFrameHeldPages, APageFreesItsListOnceForItsNextPage) {
  create();
  const qel::view_frame::list which = qel::view_frame::list::newest;
  const char* path = fakesite::web_api::recommend_path;
  const control layout = frame->container(which);
  const control bar = named(L"jinrituijian_v_scrollbar");
  ASSERT_TRUE(wait_items(layout, 20u));
  ASSERT_TRUE(wait_until([&] { return list_free(which); }));
  api.stall(fakesite::web_api::hot_albums_path);
  platform::skin::scroll(bar, platform::skin::to_end);
  ASSERT_TRUE(frame->hot_albums->query_hot_albums());
  // Page 2 handled on the request thread, its handling on the UI thread not
  // yet run.
  ASSERT_TRUE(wait_until([&] { return api.stalled(fakesite::web_api::hot_albums_path) == 1; }));
  ASSERT_EQ(40u, items_of(layout).size());
  platform::skin::scroll(bar, platform::skin::to_end);
  backend->pump();  // page 2 handled: the list at its end asks page 3
  EXPECT_TRUE(frame->under_way(which));
  EXPECT_TRUE(named(L"hot_album_tip").props().visible);  // while page 3 is under way
  platform::skin::scroll(bar, platform::skin::to_end);
  platform::skin::raise_event(bar, platform::skin::scrolled, platform::skin::page_down);
  backend->pump();
  api.stall(fakesite::web_api::hot_albums_path, false);
  ASSERT_TRUE(wait_items(layout, items));
  EXPECT_TRUE(wait_until([&] { return list_free(which); }));
  platform::skin::scroll(bar, platform::skin::to_end);
  EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), pages_asked(path, 0));
}

// 重新加载 always acts: with the hot albums failed and their retry (the tab
// again) held by a stalled site, it takes the panel away and shows the hint
// at once, and its page 1 goes behind the held retry; the list fills once
// the site answers, and the held retry's reply adds nothing.
TEST_F(MainFrameLists, ReloadStartsItsListOverWhileARetryIsHeld) {
  const char* path = fakesite::web_api::hot_albums_path;
  const qel::view_frame::list which = qel::view_frame::list::hot_albums;
  api.refuse(path);
  create();
  ASSERT_TRUE(wait_items(named(L"jinrituijian_layout"), 3u));
  click(L"remenzhuanji");
  ASSERT_TRUE(wait_until([&] { return list_free(which) && named(L"album_reload_lay").props().visible; }));
  api.refuse(path, 0);
  api.stall(path);
  click(L"jinrituijian");
  click(L"remenzhuanji");  // the retry, held
  ASSERT_TRUE(wait_until([&] { return api.stalled(path) == 1; }));
  backend->pump();
  EXPECT_TRUE(named(L"album_reload_lay").props().visible);
  const std::size_t before = api.received(path).size();

  click(L"no_net_album_btn");
  EXPECT_FALSE(named(L"album_reload_lay").props().visible);
  EXPECT_TRUE(named(L"hot_album_tip").props().visible);
  EXPECT_TRUE(named(L"remenzhuanji_layout").props().visible);
  EXPECT_TRUE(frame->under_way(which));
  backend->pump();
  EXPECT_EQ(before, api.received(path).size());  // behind the held retry

  api.stall(path, false);
  const control layout = named(L"remenzhuanji_layout");
  ASSERT_TRUE(wait_items(layout, 2u));
  EXPECT_TRUE(wait_until([&] { return list_free(which); }));
  EXPECT_FALSE(named(L"hot_album_tip").props().visible);
  EXPECT_FALSE(named(L"album_reload_lay").props().visible);
  const std::vector<fakesite::request> sent = api.received(path);
  ASSERT_EQ(before + 1, sent.size());
  EXPECT_EQ("1", fakesite::form_value(sent.back().body, "pagenum"));
  EXPECT_EQ(2u, items_of(layout).size());
}

// Only a list on screen asks on a resize: with the picks failed and 视频管理
// open, maximising and restoring the window asks the picks nothing; shown
// again, they ask again.
TEST_F(MainFrameLists, AFailedListBehindAnotherPageIsNotAskedOnAResize) {
  const char* path = fakesite::web_api::recommend_path;
  api.refuse(path);
  create();
  ASSERT_TRUE(wait_until([&] {
    return list_free(qel::view_frame::list::newest) && named(L"video_reload_lay").props().visible;
  }));
  const std::size_t asked = api.received(path).size();
  click(L"checkbox_shipingguanli");
  click(L"sys_max");
  ASSERT_EQ(platform::ui::window_state::maximised, frame->state());
  click(L"sys_max");
  backend->pump();
  // The request thread sends in order: once a later request reached the
  // site, a page of the picks asked before it would have too.
  ASSERT_TRUE(frame->hot_albums->query_hot_albums());
  ASSERT_TRUE(wait_until([&] { return !api.received(fakesite::web_api::hot_albums_path).empty(); }));
  EXPECT_EQ(asked, api.received(path).size());
  api.refuse(path, 0);
  click(L"checkbox_jinchaituijian");
  ASSERT_TRUE(wait_items(named(L"jinrituijian_layout"), 3u));
  EXPECT_EQ(asked + 1, api.received(path).size());
}

// Each my-videos state (已发布, 处理中, 发布失败) shows its own loading hint
// while its page is under way, and the hint goes once the page came.
TEST_F(MainFrameLists, EachMyVideosStateShowsItsHintWhileItsPageIsUnderWay) {
  create();
  auto& user = const_cast<qel::user&>(frame->signed_in_user());
  const fakesite::account account = api.current_account();
  user.username = wide(account.username);
  user.password = wide(account.password);
  ASSERT_TRUE(user.login());
  const char* path = fakesite::web_api::my_videos_path;
  click(L"checkbox_shipingguanli");
  ASSERT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::published); }));
  const struct {
    const wchar_t* tab;
    const wchar_t* hint;
    qel::view_frame::list which;
  } states[] = {{L"wodeshiping_chulizhong", L"chulizhong_tip", qel::view_frame::list::pending},
                {L"wodeshiping_fabushibei", L"fabushibei_tip", qel::view_frame::list::rejected},
                {L"wodeshiping_yifabu", L"my_video_tip", qel::view_frame::list::published}};
  for (const auto& state : states) {
    SCOPED_TRACE(qel::wide_to_utf8(state.tab));
    api.stall(path);
    click(state.tab);
    ASSERT_TRUE(wait_until([&] { return api.stalled(path) == 1; }));
    backend->pump();
    EXPECT_TRUE(frame->under_way(state.which));
    EXPECT_TRUE(platform::skin::Plugin_IsVisible(named(state.hint)));
    api.stall(path, false);
    ASSERT_TRUE(wait_until([&] { return list_free(state.which); }));
    EXPECT_FALSE(named(state.hint).props().visible);
  }
}

// The start page's hint is the start lists' own: a search's next page
// never turns it on.
TEST_F(MainFrameLists, ASearchsNextPageLeavesTheStartPagesHintAlone) {
  api.set_videos(numbered_videos("s", 45));
  create();
  ASSERT_TRUE(wait_items(named(L"jinrituijian_layout"), 20u));
  backend->pump();
  ASSERT_FALSE(named(L"hot_album_tip").props().visible);
  frame->search_box()->user_edited(L"s");
  click(L"button_search");
  const control results = named(L"shiping_layout");
  ASSERT_TRUE(wait_items(results, 20u));
  ASSERT_TRUE(wait_until([&] { return list_free(qel::view_frame::list::video_results); }));
  platform::skin::scroll(named(L"shiping_v_scrollbar"), platform::skin::to_end);
  ASSERT_TRUE(wait_items(results, 40u));
  click(L"checkbox_jinchaituijian");
  backend->pump();
  EXPECT_FALSE(named(L"hot_album_tip").props().visible);
  EXPECT_TRUE(wait_until([&] {
    backend->pump();
    return !named(L"search_tip").props().visible;
  }));
}

// ---- tabs and pages ------------------------------------------------------------

TEST_F(MainFrameLists, TheMainTabsOpenTheirPagesWithTheirStates) {
  create();
  const control picks = named(L"checkbox_jinchaituijian");
  const control manage = named(L"checkbox_shipingguanli");
  const control upload = named(L"checkbox_shangchuanzhongxin");
  struct row {
    control tab;
    const wchar_t* page;
  };
  for (const row& r : {row{manage, L"tab_shipingguanli_tabpage_layout"},
                       row{upload, L"tab_shipingguanli_tabpage_layout"},
                       row{picks, L"tab_jinchaituijian_tabpage_layout"}}) {
    SCOPED_TRACE(qel::wide_to_utf8(r.tab.name()));
    platform::skin::click(r.tab);
    for (const control tab : {picks, manage, upload}) EXPECT_EQ(tab == r.tab ? 256u : 1u, tab.state());
    EXPECT_TRUE(named(r.page).props().visible);
    EXPECT_FALSE(named(L"tab_button_search_tabpage_layout").props().visible);
  }
  EXPECT_EQ(L"tab_shipingguanli_image", manage.props().style);
  EXPECT_EQ(L"tab_shangchuanzhongxin_image", upload.props().style);
  EXPECT_FALSE(named(L"tab_shipingguanli_tabpage_layout").props().visible);

  // The start page's switch.
  click(L"remenzhuanji");
  EXPECT_TRUE(named(L"remenzhuanji_layout").props().visible);
  EXPECT_FALSE(named(L"jinrituijian_layout").props().visible);
  EXPECT_EQ(L"remenzhuanji_back3_1", named(L"remenzhuanji").props().style);
  EXPECT_EQ(L"jinrituijian_back3_0", named(L"jinrituijian").props().style);
  EXPECT_TRUE(wait_until([&] { return !api.received(fakesite::web_api::hot_albums_path).empty(); }));
  click(L"jinrituijian");
  EXPECT_TRUE(named(L"jinrituijian_layout").props().visible);
  EXPECT_FALSE(named(L"remenzhuanji_layout").props().visible);
  EXPECT_EQ(L"jinrituijian_back3_1", named(L"jinrituijian").props().style);
}

TEST_F(MainFrameLists, ThePlayFileButtonShowsThenHidesThePlayerPageAndTheBackButtonLeavesIt) {
  create();
  const control page = named(L"tab_bofangqi_tabpage_layout");
  click(L"bottom_button_playfile");
  EXPECT_TRUE(page.props().visible);
  EXPECT_TRUE(frame->player_page_shown());
  EXPECT_EQ(named(L"player_obj").get_rect().bottom + 2, named(L"button_bofangqi_fanhui").get_rect().top);
  click(L"bottom_button_playfile");
  EXPECT_FALSE(page.props().visible);
  EXPECT_FALSE(frame->player_page_shown());

  // The back button under the player leaves the page, and the play-file
  // button then opens it again.
  click(L"bottom_button_playfile");
  click(L"button_bofangqi_fanhui");
  EXPECT_EQ(133, frame->last_event_row());
  EXPECT_FALSE(page.props().visible);
  EXPECT_FALSE(frame->player_page_shown());
  click(L"bottom_button_playfile");
  EXPECT_TRUE(frame->player_page_shown());
}

// ---- the settings menu -------------------------------------------------------------

TEST_F(MainFrameLists, TheSettingsMenuNamesItsChoicesAndLeavesOnlyWhenConfirmed) {
  create();
  desktop->answer_menu(std::nullopt);
  click(L"btn_shezhi");
  ASSERT_EQ(1u, desktop->menus().size());
  std::vector<std::pair<int, std::wstring>> items;
  for (const auto& item : desktop->menus()[0].menu.items()) items.emplace_back(item.id, item.text);
  EXPECT_EQ((std::vector<std::pair<int, std::wstring>>{
                {151, L"播放"}, {152, L"定时关机"}, {153, L"设置"}, {155, L"登录"}, {156, L"退出"}}),
            items);

  for (int answer : {platform::ui::IDCANCEL, platform::ui::IDOK}) {
    std::wstring asked;
    backend->push_modal_answer([&](platform::ui::dialog& d) {
      asked = dynamic_cast<CPromptDialog&>(d).box().text();
      d.end_dialog(answer);
    });
    desktop->answer_menu(156);
    const std::string before = qel_test::log_text();
    click(L"btn_shezhi");
    EXPECT_EQ(L"确定要退出吗？", asked);
    const bool left = qel_test::log_text().substr(before.size()).find("ExitClient") != std::string::npos;
    EXPECT_EQ(answer == platform::ui::IDOK, left);
  }
}

TEST_F(MainFrameLists, TheSettingsMenuInEnglish) {
  qel::use_english_texts();
  create("Skin_EN");
  desktop->answer_menu(std::nullopt);
  click(L"btn_shezhi");
  ASSERT_EQ(1u, desktop->menus().size());
  std::vector<std::wstring> texts;
  for (const auto& item : desktop->menus()[0].menu.items()) texts.push_back(item.text);
  EXPECT_EQ((std::vector<std::wstring>{L"Play", L"Scheduled shutdown", L"Settings", L"Login", L"Exit"}), texts);
}

// ---- the player's commands -------------------------------------------------------

TEST_F(MainFrameLists, ThePlayersCommandsActOnTheFrame) {
  create();
  ASSERT_TRUE(frame->CreatePlayer());
  ASSERT_NE(nullptr, movie);
  qel::player_controler& player = *frame->player_controller();
  qel::volume_bar& volume = *frame->volume();
  const control slider = named(L"voice_slider");
  const control play = named(L"play_button");

  struct row {
    const char* command;
    const char* argument;
    int slider;     // -1: not checked
    bool muted;
  };
  for (const row& r : {row{"volumeChange", "0.5", 50, false}, row{"volumeChange", "1.7", 100, false},
                       row{"volumeChange", "0", 0, true}, row{"volumeChange", "0", 0, true},
                       row{"volumeChange", "0.25", 25, false}}) {
    SCOPED_TRACE(std::string(r.command) + " " + r.argument);
    movie->command(r.command, r.argument);
    EXPECT_EQ(r.slider, slider.scroll_pos());
    EXPECT_EQ(r.muted, player.is_muted());
    EXPECT_EQ(r.muted, volume.muted());
  }

  movie->command("run");
  EXPECT_TRUE(player.is_playing());
  EXPECT_EQ(4096u, play.state());
  movie->command("pause");
  EXPECT_FALSE(player.is_playing());
  EXPECT_EQ(8u, play.state());
  for (const char* nothing : {"videoPlayPro", "stop", "play_time_change", "Pause", "unknown"}) {
    movie->command(nothing);
    EXPECT_FALSE(player.is_playing()) << nothing;
  }

  // The next video: only the exact request marks it; "run" takes the mark away.
  const std::string next = "<invoke name=\"video_playNext\" returntype=\"xml\"><arguments></arguments></invoke>";
  movie->command("run");
  movie->call("<invoke name=\"video_playNext\" returntype=\"xml\"> <arguments></arguments></invoke>");
  EXPECT_FALSE(volume.play_next_pending());
  EXPECT_EQ(4096u, play.state());
  movie->call(next);
  EXPECT_TRUE(volume.play_next_pending());
  EXPECT_EQ(8u, play.state());
  movie->command("run");
  EXPECT_FALSE(volume.play_next_pending());

  movie->command("onTopest");
  EXPECT_TRUE(frame->topmost());
  movie->command("unTopest");
  EXPECT_FALSE(frame->topmost());
}

// Every control's place in the frame's skin window, by name.
std::map<std::wstring, platform::ui::rect> places_of(control c, std::map<std::wstring, platform::ui::rect> out = {}) {
  for (; c; c = c.next_sibling()) {
    out[c.name()] = c.get_rect();
    out = places_of(c.first_child(), std::move(out));
  }
  return out;
}

// Full screen by the movie's command, back by its command or Escape: every
// control where it was, the frame too.
TEST_F(MainFrameLists, FullScreenPutsThePlayerOverTheWholeFrameAndBack) {
  for (const bool by_escape : {false, true}) {
    SCOPED_TRACE(by_escape ? "Escape" : "NormalScreen");
    create();
    ASSERT_TRUE(frame->CreatePlayer());
    const platform::ui::rect window = frame->window_rect();
    const control player = named(L"player_obj");
    const auto before = places_of(named(L"MainFrame_Window"));
    movie->command("FullSrceen");
    backend->pump();
    EXPECT_TRUE(frame->full_screen());
    EXPECT_TRUE(frame->visible());
    EXPECT_TRUE(named(L"tab_bofangqi_tabpage_layout").props().visible);
    const platform::ui::rect screen = frame->window_rect();
    EXPECT_GT(screen.width(), window.width());
    EXPECT_EQ((platform::ui::rect{0, 0, screen.width(), screen.height()}), player.get_rect());
    EXPECT_EQ(screen.width(), named(L"MainFrame_Window").width());
    EXPECT_EQ(screen.height(), named(L"MainFrame_Window").height());
    movie->command("onTopest");  // nothing while full screen
    EXPECT_FALSE(frame->topmost());

    if (by_escape) {
      backend->key(*frame, 27);
    } else {
      movie->command("NormalScreen");
    }
    backend->pump();
    EXPECT_FALSE(frame->full_screen());
    EXPECT_EQ(window, frame->window_rect());
    EXPECT_TRUE(before == places_of(named(L"MainFrame_Window")));
    frame.reset();
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
    skin = 0;
  }
}

TEST_F(MainFrameLists, TheCompactWindowAndBack) {
  create();
  ASSERT_TRUE(frame->CreatePlayer());
  const platform::ui::rect window = frame->window_rect();
  const control skin_window = named(L"MainFrame_Window");
  movie->command("hideBorader");
  backend->pump();
  EXPECT_EQ(360, skin_window.width());
  EXPECT_EQ(202, skin_window.height());
  EXPECT_EQ(360, frame->window_rect().width());
  EXPECT_EQ(202, frame->window_rect().height());
  EXPECT_FALSE(frame->search_box()->visible());
  // The compact window sits where the page area was.
  EXPECT_EQ(window.top + 82, frame->window_rect().top);

  movie->command("showBorader");
  backend->pump();
  EXPECT_EQ(801, skin_window.width());
  EXPECT_EQ(539, skin_window.height());
  EXPECT_EQ(801, frame->window_rect().width());
  EXPECT_EQ(539, frame->window_rect().height());
  EXPECT_EQ(window, frame->window_rect());
  EXPECT_TRUE(frame->search_box()->visible());
  EXPECT_EQ((platform::ui::rect{0, 82, 801, 517}), named(L"main_tabpage_layout").get_rect());
}

// Maximised, then compact, then back: the compact window comes from the
// normal one, and back is the normal window, no longer maximised, whose
// caption drags again.
TEST_F(MainFrameLists, AMaximisedWindowGoesCompactAndComesBackNormal) {
  create();
  ASSERT_TRUE(frame->CreatePlayer());
  const control max = named(L"sys_max");
  platform::skin::click(max);
  ASSERT_EQ(platform::ui::window_state::maximised, frame->state());
  movie->command("hideBorader");
  backend->pump();
  EXPECT_EQ(platform::ui::window_state::normal, frame->state());
  EXPECT_EQ(0, max.check());
  EXPECT_EQ(L"最大化", max.tip());
  EXPECT_EQ(360, frame->window_rect().width());
  EXPECT_EQ(202, frame->window_rect().height());
  movie->command("showBorader");
  backend->pump();
  EXPECT_EQ(platform::ui::window_state::normal, frame->state());
  EXPECT_EQ(801, frame->window_rect().width());
  EXPECT_EQ(539, frame->window_rect().height());
  const platform::ui::rect r = frame->window_rect();
  backend->pointer(*frame, platform::ui::pointer_action::left_down, platform::ui::point{r.left + 300, r.top + 30});
  EXPECT_TRUE(frame->caption_pressed());
  backend->pointer(*frame, platform::ui::pointer_action::left_up, platform::ui::point{r.left + 300, r.top + 30});
}

TEST_F(MainFrameLists, TheMovieMayCloseTheFrame) {
  for (const char* command : {"quitComple", "quitcomplete"}) {
    SCOPED_TRACE(command);
    create();
    ASSERT_TRUE(frame->CreatePlayer());
    movie->command(command);
    EXPECT_EQ(0u, frame->handle());
    frame.reset();
    qel::set_app_skin(0);
    platform::skin::ReleaseStyle(skin);
    skin = 0;
  }
}

TEST_F(MainFrameLists, EscapeRestoresTheMaximisedWindow) {
  create();
  const control max = named(L"sys_max");
  platform::skin::click(max);
  EXPECT_EQ(platform::ui::window_state::maximised, frame->state());
  EXPECT_EQ(L"还原", max.tip());
  backend->key(*frame, 27);
  EXPECT_EQ(platform::ui::window_state::normal, frame->state());
  EXPECT_EQ(L"最大化", max.tip());
  EXPECT_EQ(8u, max.state());
}

}  // namespace
