// CMainFrame's search: the search box over "edit_search_obj" (a one-line
// rich edit that starts with the product's name as its hint), the search
// button and Enter in the box, the search page's title and its result tabs.
//
// Typed keys go to the native box, never to the frame, so Enter reaches the
// frame as the box's notification and runs the search from there.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/hot_album_controler.h"
#include "client/controllers/search_controler.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"

#include <mutex>

using platform::skin::control;
using list = qel::view_frame::list;

namespace {

constexpr int search_box_id = 163;
constexpr std::size_t product_text = 66;       // "Velmora"
constexpr std::size_t empty_search_text = 60;  // "请输入搜索关键字"
constexpr std::size_t title_before_text = 24;  // "搜索\""
constexpr std::size_t title_after_text = 25;   // "\"的结果"

}  // namespace

void CMainFrame::CreateSearchBox() {
  search_box_ = std::make_unique<platform::ui::rich_edit>();
  if (!search_box_->create(*this, search_box_id, 0)) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "Create SearchEdit Input Failed";
    search_box_.reset();
    return;
  }
  search_box_->show(true);
  const control host = platform::skin::GetPluginByName(handle(), L"edit_search_obj");
  if (!host || !host.host_window(search_box_->handle())) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "CMainFrame::CreateSearchBox--->edit_search_obj hosts no box";
  }
  platform::ui::rich_edit::char_format format;
  format.face = L"新宋体";
  format.height_twips = 200;
  format.colour = platform::ui::rgb(226, 226, 226);
  search_box_->set_default_format(format);
  search_box_->select(0, -1);
  search_box_->replace_selection(qel::ui_text[product_text]);
  search_hint_ = true;
}

// While the hint shows, it is no keyword: text typed after it (the box got
// no focus that took the hint away) is.
std::wstring CMainFrame::SearchText() const {
  if (!search_box_) return std::wstring();
  const std::wstring& text = search_box_->text();
  if (!search_hint_) return text;
  const std::wstring hint = qel::ui_text[product_text];
  return text.compare(0, hint.size(), hint) == 0 ? text.substr(hint.size()) : text;
}

bool CMainFrame::OnSearchBoxCommand(platform::ui::message& m) {
  if (m.id != platform::ui::WM_COMMAND || !search_box_ || (m.wparam & 0xFFFF) != search_box_id) return false;
  switch (static_cast<unsigned>(m.wparam >> 16)) {
    case platform::ui::rich_edit::enter_pressed:
      RunSearch();
      return true;
    case platform::ui::rich_edit::focus_gained:
      OnSearchBoxFocus();
      return true;
    default:
      return false;
  }
}

void CMainFrame::RunSearch() {
  const std::wstring keyword = SearchText();
  if (keyword.empty()) {
    PromptText(qel::ui_text[empty_search_text]);
    return;
  }
  ShowPlayerPage(0);
  platform::skin::Plugin_SetVisible(ctl.tab_jinchaituijian_tabpage_layout, 0);
  platform::skin::Plugin_SetVisible(ctl.tab_shipingguanli_tabpage_layout, 0);
  platform::skin::Plugin_SetVisible(ctl.tab_button_search_tabpage_layout, 1);
  const control title = platform::skin::GetPluginByName(handle(), L"search_title");
  if (title) {
    title.set_text(std::wstring(qel::ui_text[title_before_text]) + keyword + qel::ui_text[title_after_text]);
    platform::skin::Plugin_Redraw(title, 1);
  }

  bool fresh = false;
  {
    std::lock_guard<std::recursive_mutex> hold(search_lock);
    if (keyword != search_keyword || search_failed) {
      fresh = true;
      search_failed = false;
      search_keyword = keyword;
    }
  }
  if (fresh) {
    // The controller first, so that no picture of the last keyword's
    // results is added after the lists below are emptied; it drops both
    // searches' requests still out, so both lists start over.
    if (search) search->start_keyword(keyword);
    started_over(list::video_results);
    started_over(list::album_results);
    SetSearchCounts(0, 0, 0);
    EmptyList(ctl.shiping_layout);
    EmptyList(ctl.zhuanji_layout);
    EmptyList(ctl.dianshitai_layout);
    ShowResultTab(search_tab_);
    // Page 1 of the tab shown (the other tab's when it opens); the loading
    // hint shows until the reply has come.
    if (search_tab_ == 0 || search_tab_ == 1) ask_next_page(search_tab_ == 0 ? list::video_results : list::album_results);
    ShowListHints();
  }
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
}

void CMainFrame::ShowResultTab(int tab) {
  search_tab_ = tab;
  const struct {
    control layout;
    const wchar_t* bar;
  } tabs[] = {{ctl.shiping_layout, L"shiping_v_scrollbar"},
              {ctl.zhuanji_layout, L"zhuanji_v_scrollbar"},
              {ctl.dianshitai_layout, L"dianshitai_v_scrollbar"}};
  for (int i = 0; i < 3; ++i) {
    const int shown = i == tab ? 1 : 0;
    if (tabs[i].layout) platform::skin::Plugin_SetVisible(tabs[i].layout, shown);
    if (const control bar = platform::skin::GetPluginByName(handle(), tabs[i].bar)) platform::skin::Plugin_SetVisible(bar, shown);
  }
  platform::skin::Plugin_SetVisible(ctl.SearchZhuanjiChildLayoutBack, 0);
  ShowListHints();
  platform::skin::Plugin_Redraw(ctl.tab_button_search_tabpage_layout, 1);
}

int CMainFrame::Onbutton_search_BtnClick(control, std::intptr_t, std::intptr_t) {
  RunSearch();
  return 0;
}

// The result tabs show their list; one shown without items asks for its
// first page.
int CMainFrame::Onshiping_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowResultTab(0);
  FillEmptyLists();
  return 0;
}

int CMainFrame::Onzhuanji_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowResultTab(1);
  FillEmptyLists();
  return 0;
}

int CMainFrame::Ondianshitai_BtnClick(control, std::intptr_t, std::intptr_t) {
  ShowResultTab(2);
  return 0;
}

// Leaves a found album's videos (and their back button) for the albums found.
int CMainFrame::Onsearch_button_fanhui_BtnClick(control, std::intptr_t, std::intptr_t) {
  // The album's request under way is dropped with its pages.
  if (found_albums) found_albums->reset_album_videos();
  started_over(list::search_album_videos);
  ShowResultTab(1);
  return 0;
}
