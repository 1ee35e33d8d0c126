// CMainFrame's content lists and navigation: the items of the start page's
// picks and hot albums, an album's videos and the search results, emptying
// a list, its scroll range and paging, the main tabs, the start page's
// switch, the player page and the offline reload.
//
// Items are clones of the list's hidden template (its first child); their
// children are walked in the skin's order. The content views add items on
// the request thread: each addition and each emptying holds the frame's lock
// of that list (where the views take one) and then the skin's lock for the
// whole sequence, so a search emptying the results never meets half an item.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/user.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/ui/app_skin.h"
#include "platform/folders/folders.h"

#include <algorithm>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <optional>

using platform::skin::control;
using list = qel::view_frame::list;

namespace {

constexpr std::size_t album_count_text = 23;  // "个视频"
constexpr std::size_t quality_sd_text = 56;   // "标清"
constexpr std::size_t quality_hd_text = 57;   // "高清"
constexpr std::size_t quality_shd_text = 58;  // "超清"

constexpr const wchar_t* video_key = L"jinrituijian_buton_file_";
constexpr const wchar_t* album_key = L"remenzhuanji_buton_file_";
constexpr int image_width = 128;
constexpr int image_height = 80;
constexpr int album_count_width = 160;

void log_debug(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << text; }
void log_warning(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::warning) << text; }

bool same_name(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

// The item of the list whose first child bears the key (any case), or null.
control find_item(control layout, const std::wstring& key) {
  const control templ = layout.first_child();
  if (!templ) return control();
  for (control item = templ.next_sibling(); item; item = item.next_sibling()) {
    if (same_name(item.first_child().name(), key)) return item;
  }
  return control();
}

// Whether the file begins as a picture the skin can show (JPEG, PNG, GIF,
// BMP): a cached file may be an error page the site sent instead.
bool is_picture(const std::wstring& file) {
  boost::filesystem::ifstream in(platform::to_path(file), std::ios::binary);
  unsigned char head[8] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
  if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return true;
  if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F' && head[3] == '8') return true;
  return head[0] == 'B' && head[1] == 'M';
}

std::wstring duration_text(std::uint32_t seconds) {
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L"%.2d:%.2d:%.2d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
  return text;
}

// The quality mark's style and text; none for a quality the site did not
// name (the mark keeps its look).
struct quality_look {
  const wchar_t* style;
  std::size_t text;
};
std::optional<quality_look> quality_of(const std::wstring& quality) {
  if (same_name(quality, L"Hd")) return quality_look{L"jinrituijian_video_quality_High", quality_hd_text};
  if (quality.empty() || same_name(quality, L"Sd")) return quality_look{L"jinrituijian_video_quality_Normal", quality_sd_text};
  if (same_name(quality, L"shd")) return quality_look{L"jinrituijian_video_quality_Super", quality_shd_text};
  return std::nullopt;
}

// Shows the control when hidden, hides it when shown.
void set_visible(control c, bool visible) {
  if (!c) return;
  platform::skin::Plugin_SetVisible(c, visible ? 1 : 0);
}

}  // namespace

// ---- the locks of a list ----------------------------------------------------

namespace {

// The frame's list locks (as the views take them) and then the skin's lock,
// held for one sequence of changes to a list.
class list_locks {
 public:
  list_locks(qel::view_frame& frame, control layout) {
    if (layout == frame.container(list::album_videos)) {
      first_.emplace(frame.album_video_lock);
    } else if (layout == frame.container(list::video_results) || layout == frame.container(list::album_results)) {
      first_.emplace(frame.search_lock);
    } else if (layout == frame.container(list::search_album_videos)) {
      first_.emplace(frame.search_lock);
      second_.emplace(frame.search_album_lock);
    }
    skin_ = layout.lock();
  }

 private:
  std::optional<std::unique_lock<std::recursive_mutex>> first_;
  std::optional<std::unique_lock<std::recursive_mutex>> second_;
  std::unique_lock<std::recursive_mutex> skin_;
};

}  // namespace

// ---- items ------------------------------------------------------------------

namespace {

// The hint ("loading") of a list that its first item hides, and the panel
// that holds an album's videos.
struct list_parts {
  control hint;
  control back;
};

}  // namespace

void CMainFrame::ShowItemImage(control target, const wchar_t* prefix, const std::wstring& file) {
  if (!target) return;
  // Until its picture has been fetched, a record names the picture's address.
  if (file.empty() || file.rfind(L"http", 0) == 0) return;
  if (!is_picture(file)) {
    log_warning("CMainFrame::ShowItemImage--->no picture in " + qel::wide_to_utf8(file) + ", the item shows none");
    return;
  }
  const std::wstring resource = NextImageName(prefix);
  if (!platform::skin::add_image(qel::app_skin(), resource, file)) {
    log_warning("CMainFrame::ShowItemImage--->the skin took no picture from " + qel::wide_to_utf8(file));
    return;
  }
  target.show_image(resource, image_width, image_height);
  target.reset();
  platform::skin::Plugin_Redraw(target, 1);
}

control CMainFrame::NewListItem(control layout, const std::wstring& key, const wchar_t* image_prefix,
                                const std::wstring& image) {
  const control templ = layout.first_child();
  if (!templ) return control();
  if (const control item = find_item(layout, key)) {
    // The record again, now with its picture.
    ShowItemImage(item.first_child(), image_prefix, image);
    return control();
  }
  const control item = platform::skin::Plugin_Clone(templ, layout, layout.name().c_str(), NextCloneNumber());
  if (const control first = item.first_child()) {
    first.set_name(key);
    ShowItemImage(first, image_prefix, image);
  }
  return item;
}

void CMainFrame::AddVideoItem(const qel::view::video& record, control layout) {
  if (!layout) return;
  list_locks hold(*this, layout);
  list_parts parts;
  if (layout == ctl.remenzhuanji_child_layout) {
    parts = {ctl.hot_album_tip2, ctl.remenzhuanji_child_layout_back};
  } else if (layout == ctl.SearchZhuanji_child_layout) {
    parts = {ctl.search_tip2, ctl.SearchZhuanjiChildLayoutBack};
  } else if (layout == ctl.shiping_layout) {
    parts.hint = ctl.search_tip;
  } else {
    parts.hint = ctl.hot_album_tip;
  }
  // A hint another list shares is that list's while it is the one shown.
  if (ListShown(layout)) set_visible(parts.hint, false);
  if (parts.back) parts.back.reset();

  const control item = NewListItem(layout, video_key + record.id, L"ShipingResObj", record.image);
  if (!item) return;
  control child = item.first_child();
  if (child) child = child.next_sibling();
  if (child) {
    child.set_text(duration_text(record.timespan));
    child = child.next_sibling();
  }
  if (child) {
    if (const auto look = quality_of(record.bitdefault)) {
      child.set_style(look->style);
      child.set_text(qel::ui_text[look->text]);
    }
    child = child.next_sibling();
  }
  if (child) {
    child.set_state(1);
    child = child.next_sibling();
  }
  if (child) {
    child.set_text(record.title);
    child = child.next_sibling();
  }
  if (child) child.set_text(record.user_name);

  platform::skin::Plugin_SetVisible(item, 1);
  const platform::ui::rect where = layout.get_rect();
  RelayoutList(layout, where.width(), where.height());
  if (parts.back) parts.back.relayout();
}

void CMainFrame::AddAlbumItem(const qel::view::album& record, control layout) {
  if (!layout) return;
  list_locks hold(*this, layout);
  if (ListShown(layout)) set_visible(layout == ctl.zhuanji_layout ? ctl.search_tip : ctl.hot_album_tip, false);

  const control item = NewListItem(layout, album_key + record.id, L"ZhuanjiResObj", record.image);
  if (!item) return;
  control child = item.first_child();
  if (child) child = child.next_sibling();
  if (child) {
    child.set_text(std::to_wstring(record.video_count) + qel::ui_text[album_count_text]);
    child.set_size(album_count_width, child.height());
    child = child.next_sibling();
  }
  const std::wstring texts[] = {record.title, record.user_name, std::to_wstring(record.play_count),
                                std::to_wstring(record.comment_count)};
  for (const std::wstring& text : texts) {
    if (!child) break;
    child.set_text(text);
    child = child.next_sibling();
  }
  platform::skin::Plugin_SetVisible(item, 1);
  const platform::ui::rect where = layout.get_rect();
  RelayoutList(layout, where.width(), where.height());
}

void CMainFrame::EmptyList(control layout) {
  if (!layout) return;
  list_locks hold(*this, layout);
  const control templ = layout.first_child();
  if (!templ) return;
  for (control item = templ.next_sibling(); item;) {
    const control next = item.next_sibling();
    const std::wstring name = item.name();
    const int deleted = platform::skin::Plugin_Delete(item);
    log_debug("删除的是：" + qel::wide_to_utf8(name) + (deleted ? "成功\n" : "失败\n"));
    item = next;
  }
  // Shown or not, the bar of an empty list is back at the top.
  platform::skin::fit_scrollbar(layout);
  const platform::ui::rect where = layout.get_rect();
  RelayoutList(layout, where.width(), where.height());
}

// ---- layout and paging --------------------------------------------------------

// The list's height is the skin's own (the callers pass the layout's).
void CMainFrame::RelayoutList(control layout, int, int) {
  if (!layout) return;
  {
    auto hold = layout.lock();
    if (!platform::skin::Plugin_IsVisible(layout)) {
      layout.relayout();
    } else if (platform::skin::fit_scrollbar(layout)) {
      platform::skin::GetPluginByName(handle(), layout.props().scrollbar.c_str()).reset();
    }
  }
  post(qel::UM_REDRAW_CONTROL_2, 0, static_cast<platform::ui::LPARAM>(layout.word()));
}

bool CMainFrame::NeedsMoreItems(control layout) {
  if (!layout || !platform::skin::Plugin_IsVisible(layout)) return false;
  // At its end: the bar at the end of its range (a list shorter than its
  // window has no range and is always there).
  const control bar = platform::skin::GetPluginByName(handle(), layout.props().scrollbar.c_str());
  if (!bar) return !layout.first_child() || !layout.first_child().next_sibling();
  return bar.scroll_pos() >= bar.scroll_range();
}

void CMainFrame::LayoutHotAlbums() {
  const control layout = ctl.remenzhuanji_layout;
  if (!layout) return;
  const platform::ui::rect where = layout.get_rect();
  RelayoutList(layout, where.width(), where.height());
}

// The counts of a reply, on the result tabs (the view ends the list's
// loading hint after its page).
void CMainFrame::SetSearchCounts(int videos, int albums, int channels) {
  video_results_ = videos;
  album_results_ = albums;
  channel_results_ = channels;
  const struct {
    control tab;
    std::size_t text;
    int count;
  } tabs[] = {{ctl.shiping, 20, videos}, {ctl.zhuanji, 21, albums}, {ctl.dianshitai, 22, channels}};
  for (const auto& t : tabs) {
    if (!t.tab) continue;
    t.tab.set_text(std::wstring(qel::ui_text[t.text]) + std::to_wstring(t.count) + L")");
    post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(t.tab.word()));
  }
}

void CMainFrame::RelayoutContentLists() {
  for (const list which : {list::newest, list::hot_albums, list::album_videos, list::video_results,
                           list::album_results, list::search_album_videos}) {
    const control layout = container(which);
    if (!layout) continue;
    const platform::ui::rect where = layout.get_rect();
    RelayoutList(layout, where.width(), where.height());
  }
  FillEmptyLists();
}

// A list asks here only through view_frame::ask_next_page, so a resize or a
// tab never asks for a page under way again.
void CMainFrame::FillEmptyLists() {
  auto empty = [](control layout) {
    return layout && layout.first_child() && !layout.first_child().next_sibling();
  };
  // Only the list on screen asks: a hidden one (the hot albums behind the
  // picks, the other result tab, any list behind another page) asks once it
  // is shown. A list whose panel shows (its page failed) is itself hidden,
  // so it asks here when its place is on screen again; its panel stays
  // until its page comes.
  auto wants = [&](list which) {
    if (!ListOnScreen(which)) return false;
    const control layout = container(which);
    if (failed(which)) return empty(layout);
    return empty(layout) && NeedsMoreItems(layout);
  };
  if (wants(list::album_results) && ask_next_page(list::album_results)) log_debug("亲，专辑---需要您取数据了又！！！\n");
  if (wants(list::video_results) && ask_next_page(list::video_results)) log_debug("亲，视频---需要您取数据了又！！！\n");
  for (const list which : {list::hot_albums, list::album_videos, list::search_album_videos, list::newest})
    if (wants(which)) ask_next_page(which);
}

int CMainFrame::PageList(list which, control, std::intptr_t action) {
  if (action != platform::skin::page_down && action != platform::skin::to_end) return 0;
  if (NeedsMoreItems(container(which))) ask_next_page(which);
  return 0;
}

int CMainFrame::Onjinrituijian_v_scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::newest, bar, action);
}
int CMainFrame::Onremenzhuanji_v_scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::hot_albums, bar, action);
}
int CMainFrame::Onremenzhuanji_child_v_scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::album_videos, bar, action);
}
int CMainFrame::Onshiping_v_scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::video_results, bar, action);
}
int CMainFrame::Onzhuanji_v_scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::album_results, bar, action);
}
int CMainFrame::OnSearchZhuanjiChild_V_Scrollbar_Scroll(control bar, std::intptr_t action, std::intptr_t) {
  return PageList(list::search_album_videos, bar, action);
}

// Row 43: the picks' list changed its size.
int CMainFrame::Onjinrituijian_layout_Resized(control layout, std::intptr_t, std::intptr_t) {
  const platform::ui::rect where = layout.get_rect();
  RelayoutList(layout, where.width(), where.height());
  return 0;
}

// Rows 10 to 15: the pointer over an item gives its list's bar the focus.
// (The wheel itself turns the list under the pointer, platform::skin::wheel.)
int CMainFrame::OnListItemPointerMove(control item, std::intptr_t, std::intptr_t) {
  static const struct {
    const wchar_t* item;
    const wchar_t* bar;
  } bars[] = {
      {L"jinrituijian_iteam", L"jinrituijian_v_scrollbar"},
      {L"remenzhuanji_iteam", L"remenzhuanji_v_scrollbar"},
      {L"remenzhuanji_child_iteam", L"remenzhuanji_child_v_scrollbar"},
      {L"shiping_iteam", L"shiping_v_scrollbar"},
      {L"zhuanji_iteam", L"zhuanji_v_scrollbar"},
      {L"SearchZhuanjiChildIteam", L"SearchZhuanjiChild_V_Scrollbar"},
  };
  const std::wstring name = item.name();
  for (const auto& b : bars) {
    if (name != b.item) continue;
    const control bar = platform::skin::GetPluginByName(handle(), b.bar);
    if (!bar) return 0;
    platform::skin::SetFocusPlugin(handle(), bar);
    if (name == L"remenzhuanji_iteam") bar.reset();
    return 0;
  }
  return 0;
}

// ---- the start page and the main tabs ----------------------------------------

void CMainFrame::ShowStartList(bool picks) {
  if (ctl.jinrituijian) ctl.jinrituijian.set_style(picks ? L"jinrituijian_back3_1" : L"jinrituijian_back3_0");
  if (ctl.remenzhuanji) ctl.remenzhuanji.set_style(picks ? L"remenzhuanji_back3_0" : L"remenzhuanji_back3_1");
  set_visible(ctl.jinrituijian_layout, picks);
  set_visible(platform::skin::GetPluginByName(handle(), L"jinrituijian_v_scrollbar"), picks);
  set_visible(ctl.remenzhuanji_layout, !picks);
  set_visible(platform::skin::GetPluginByName(handle(), L"remenzhuanji_v_scrollbar"), !picks);
  set_visible(ctl.remenzhuanji_child_layout_back, false);
  picks_shown_ = picks;
  ShowStartPanels();
  RelayoutContentLists();
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
}

int CMainFrame::Onjinrituijian_Check(control, std::intptr_t, std::intptr_t) {
  ShowStartList(true);
  return 0;
}

int CMainFrame::Onremenzhuanji_Check(control, std::intptr_t, std::intptr_t) {
  ShowStartList(false);
  return 0;
}

int CMainFrame::Onbutton_fanhui_BtnClick(control, std::intptr_t, std::intptr_t) {
  // The album's request under way is dropped with its pages.
  if (hot_albums) hot_albums->reset_album_videos();
  started_over(list::album_videos);
  ShowStartList(false);
  return 0;
}

void CMainFrame::SetMainTabStates(control open) {
  for (const control tab : {ctl.checkbox_jinchaituijian, ctl.checkbox_shipingguanli, ctl.checkbox_shangchuanzhongxin}) {
    if (tab) tab.set_state(tab == open ? 256 : 1);
  }
}

int CMainFrame::Oncheckbox_jinchaituijian_Check(control, std::intptr_t, std::intptr_t) {
  ShowPlayerPage(0);
  set_visible(ctl.tab_shipingguanli_tabpage_layout, false);
  set_visible(ctl.tab_button_search_tabpage_layout, false);
  set_visible(ctl.tab_jinchaituijian_tabpage_layout, true);
  set_visible(ctl.jingchaituijain_right, true);
  SetMainTabStates(ctl.checkbox_jinchaituijian);
  ShowStartPanels();
  RelayoutContentLists();
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
  return 0;
}

void CMainFrame::ShowManagementPage(bool upload_centre) {
  if (!EnsureSignedIn()) return;
  ShowPlayerPage(0);
  if (ctl.checkbox_shipingguanli) ctl.checkbox_shipingguanli.set_style(L"tab_shipingguanli_image");
  if (ctl.checkbox_shangchuanzhongxin) ctl.checkbox_shangchuanzhongxin.set_style(L"tab_shangchuanzhongxin_image");
  set_visible(ctl.tab_jinchaituijian_tabpage_layout, false);
  set_visible(ctl.tab_button_search_tabpage_layout, false);
  set_visible(ctl.tab_shipingguanli_tabpage_layout, true);
  SetMainTabStates(upload_centre ? ctl.checkbox_shangchuanzhongxin : ctl.checkbox_shipingguanli);
  // Selecting the tab runs its own row, which rebuilds the upload lists.
  const control tab = upload_centre ? ctl.tab_shangchuanzhongxin : ctl.tab_wodeshiping;
  if (tab) platform::skin::select_tab(tab);
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
}

int CMainFrame::Oncheckbox_shipingguanli_Check(control, std::intptr_t, std::intptr_t) {
  ShowManagementPage(false);
  return 0;
}

int CMainFrame::Oncheckbox_shangchuanzhongxin_Check(control, std::intptr_t, std::intptr_t) {
  ShowManagementPage(true);
  return 0;
}

// ---- the player page -------------------------------------------------------------

void CMainFrame::ShowPlayerPage(int show) {
  player_page_ = show != 0;
  const control page = platform::skin::GetPluginByName(handle(), L"tab_bofangqi_tabpage_layout");
  if (!page) return;
  // The way back sits two pixels below the player: the skin's anchors keep
  // it there at every size.
  set_visible(page, player_page_);
  ShowPlayerWindow();
  platform::skin::Plugin_Redraw(page, 1);
}

// Until a movie was started in it the player window is a blank white page,
// which left the black page beneath it as a stripe around the way back: the
// page shows its own black instead.
void CMainFrame::ShowPlayerWindow() {
  if (ctl.player_obj) set_visible(ctl.player_obj, player_.is_started());
}

void CMainFrame::SetPlayTitle(const std::wstring& title) {
  const control label = platform::skin::GetPluginByName(handle(), L"play_title");
  if (!label) return;
  label.set_text(title);
  platform::skin::Plugin_Redraw(label, 1);
}

int CMainFrame::Onbottom_button_playfile_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowPlayerPage(player_page_ ? 0 : 1);
  return 0;
}

// The back button lies on the player page, so it only ever leaves it.
int CMainFrame::Onbutton_bofangqi_fanhui_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowPlayerPage(0);
  return 0;
}

// ---- offline reload -------------------------------------------------

int CMainFrame::Onno_net_video_btn_BtnClick(control, std::intptr_t, std::intptr_t) {
  ReloadList(list::newest);
  return 0;
}

int CMainFrame::Onno_net_album_btn_BtnClick(control, std::intptr_t, std::intptr_t) {
  ReloadList(list::hot_albums);
  return 0;
}

int CMainFrame::Onno_net_album_video_btn_BtnClick(control, std::intptr_t, std::intptr_t) {
  ReloadList(list::album_videos);
  return 0;
}

// The list starts again at page 1, whatever it is doing: a request of the
// list still under way is dropped (its reply or failure changes nothing), the
// panel goes, the items and the pages read are forgotten, and page 1 is
// asked with the loading hint. The request goes out as soon as the request
// thread is free (after a request it is waiting for, however long the site
// holds it).
void CMainFrame::ReloadList(list which) {
  // The command first: a reply being handled ends, and none still out adds
  // its rows after the list was emptied.
  if (which == list::newest && newest) newest->reset_newest();
  if (which == list::hot_albums && hot_albums) hot_albums->reset_hot_albums();
  if (which == list::album_videos && hot_albums) hot_albums->reset_album_videos();
  started_over(which);
  EmptyList(container(which));
  ask_next_page(which);
  ShowListState(which);
}

// ---- loading and failures of a list ------------------------------------------------

namespace {

// Shows or hides the control, with a redraw when that changed it.
void show_if(control c, bool shown) {
  if (!c || c.props().visible == shown) return;
  platform::skin::Plugin_SetVisible(c, shown ? 1 : 0);
  platform::skin::Plugin_Redraw(c, 1);
  if (const control page = c.parent()) platform::skin::Plugin_Redraw(page, 1);
}

}  // namespace

bool CMainFrame::ListOnScreen(list which) const {
  const control layout = container(which);
  return ListShown(which) && layout && platform::skin::Plugin_IsVisible(layout.parent());
}

bool CMainFrame::ListShown(control layout) const {
  for (const list which : {list::newest, list::hot_albums, list::album_videos, list::video_results,
                           list::album_results, list::search_album_videos}) {
    if (layout == container(which)) return ListShown(which);
  }
  return false;
}

bool CMainFrame::ListShown(list which) const {
  const bool album_open = ctl.remenzhuanji_child_layout_back && ctl.remenzhuanji_child_layout_back.props().visible;
  const bool found_open = ctl.SearchZhuanjiChildLayoutBack && ctl.SearchZhuanjiChildLayoutBack.props().visible;
  switch (which) {
    case list::newest: return picks_shown_;
    case list::hot_albums: return !picks_shown_ && !album_open;
    case list::album_videos: return !picks_shown_ && album_open;
    case list::video_results: return search_tab_ == 0 && !found_open;
    case list::album_results: return search_tab_ == 1 && !found_open;
    case list::search_album_videos: return found_open;
    // A my-videos list is shown on its own tab's page, the comments on theirs.
    case list::published:
    case list::pending:
    case list::rejected:
    case list::comments: {
      const control layout = container(which);
      return layout && layout.parent() && layout.parent().props().visible;
    }
  }
  return false;
}

void CMainFrame::ShowStartPanels() {
  const struct {
    list which;
    control panel;
    control layout;
  } lists[] = {{list::newest, ctl.video_reload_lay, ctl.jinrituijian_layout},
               {list::hot_albums, ctl.album_reload_lay, ctl.remenzhuanji_layout},
               {list::album_videos, ctl.albumvideo_reload_lay, ctl.remenzhuanji_child_layout}};
  for (const auto& l : lists) {
    const bool shown = ListShown(l.which);
    const bool failed = this->failed(l.which);
    show_if(l.panel, shown && failed);
    if (shown && l.layout) show_if(l.layout, !failed);
  }
  ShowListHints();
}

void CMainFrame::ShowListHints() {
  auto waits = [this](list which) { return ListShown(which) && under_way(which); };
  // A start list's hint gives way to its panel.
  auto start_waits = [&](list which) { return waits(which) && !failed(which); };
  show_if(ctl.hot_album_tip, start_waits(list::newest) || start_waits(list::hot_albums));
  show_if(ctl.hot_album_tip2, start_waits(list::album_videos));
  show_if(ctl.search_tip, waits(list::video_results) || waits(list::album_results));
  show_if(ctl.search_tip2, waits(list::search_album_videos));
  auto failed_shown = [this](list which) { return ListShown(which) && failed(which); };
  show_if(platform::skin::GetPluginByName(handle(), L"search_fail_tip"),
          failed_shown(list::video_results) || failed_shown(list::album_results));
}

void CMainFrame::ShowListState(list) {
  ShowStartPanels();
  ShowMyVideosHints();
}
