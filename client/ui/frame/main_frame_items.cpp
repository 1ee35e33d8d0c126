// CMainFrame's item buttons (play, download, open an album, their hover
// looks), the player bar (play button, volume button and slider), the
// start page's right-hand button and the sign-in button's look.
//
// The hover looks and the volume slider follow the pointer: a leave event
// only takes them away once the pointer really is outside (the slider sits
// beside the volume button, and an item's buttons lie inside the item); a
// hovered item is also checked every hover_check_ms until the pointer has
// left it.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/hot_album_controler.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/transfer/player_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/volume_bar.h"
#include "client/webapi/url_parser.h"
#include "platform/ui/rich_edit.h"
#include "client/records/video.h"

#include <mutex>

using platform::skin::control;

namespace {

constexpr const wchar_t* video_key_prefix = L"jinrituijian_buton_file_";
constexpr const wchar_t* album_key_prefix = L"remenzhuanji_buton_file_";

void log_debug(const char* text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << text; }

// The hover looks: the control of that prefix inside the item (null: the
// item itself) and its look while the pointer is over the item.
struct hover_look {
  const wchar_t* prefix;
  const wchar_t* look;
};
const hover_look hover_looks[] = {
    {L"jinrituijian_buton_back_", L"jinrituijian_buton_back_over"},
    {L"jinrituijian_buton_loaddown_", L"jinrituijian_loaddown_over"},
    {nullptr, L"jinrituijian_over_all"},
};

// The id an item's key control carries after its prefix; "" without one.
std::wstring key_of(control item, const std::wstring& prefix) {
  const control key = qel::list_items::find_prefixed(item, prefix);
  return key ? key.name().substr(prefix.size()) : std::wstring();
}

void set_shown(control c, bool shown) {
  if (!c || (platform::skin::Plugin_IsVisible(c) != 0) == shown) return;
  platform::skin::Plugin_SetVisible(c, shown ? 1 : 0);
  platform::skin::Plugin_Redraw(c, 1);
}

}  // namespace

int CMainFrame::ItemKind(control c) const {
  const control list = c.owner_list();
  if (!list) return 0;
  const struct {
    control list;
    int kind;
  } kinds[] = {{ctl.jinrituijian_layout, 157}, {ctl.remenzhuanji_child_layout, 158}, {ctl.shiping_layout, 159},
               {ctl.SearchZhuanji_child_layout, 160}, {ctl.remenzhuanji_layout, 161}, {ctl.zhuanji_layout, 162}};
  for (const auto& k : kinds)
    if (k.list && k.list == list) return k.kind;
  return 0;
}

bool CMainFrame::PointerOver(control c) const {
  if (!c) return false;
  const platform::ui::point at = platform::ui::cursor_pos();
  const platform::ui::rect frame = window_rect();
  return c.get_rect().contains(platform::ui::point{at.x - frame.left, at.y - frame.top});
}

void CMainFrame::HoverItem(control c, bool over) {
  const control item = qel::list_items::item_of(c);
  auto restore = [this] {
    for (const auto& saved : hover_saved_) {
      saved.first.set_style(saved.second);
      platform::skin::Plugin_Redraw(saved.first, 1);
    }
    hover_saved_.clear();
    hovered_item_ = control();
    kill_timer(hover_timer);
  };
  if (!over) {
    if (!hovered_item_ || PointerOver(hovered_item_)) return;
    restore();
    log_debug("离开背景区域");
    return;
  }
  if (!item || item == hovered_item_) return;
  restore();
  for (const hover_look& h : hover_looks) {
    const control target = h.prefix ? qel::list_items::find_prefixed(item, h.prefix) : item;
    if (!target) continue;
    hover_saved_.emplace_back(target, target.props().style);
    target.set_style(h.look);
    platform::skin::Plugin_Redraw(target, 1);
  }
  hovered_item_ = item;
  // Only the background button tells its leaving: the pointer may leave the
  // item from the play or download button, or while a dialog that a click
  // opened holds the pointer. The look goes once the pointer is outside.
  set_timer(hover_timer, hover_check_ms);
  log_debug("在背景区域上");
}

int CMainFrame::Onjinrituijian_buton_back_PointerMove(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, true);
  return 0;
}
int CMainFrame::Onjinrituijian_buton_back_PointerLeave(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, false);
  return 0;
}
int CMainFrame::Onyifabu_buton_file_PointerMove(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, true);
  return 0;
}
int CMainFrame::Onyifabu_buton_file_PointerLeave(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, false);
  return 0;
}
int CMainFrame::Onjinrituijian_buton_play_PointerMove(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, true);
  return 0;
}
int CMainFrame::Onjinrituijian_buton_loaddown_PointerMove(control source, std::intptr_t, std::intptr_t) {
  HoverItem(source, true);
  return 0;
}

// Opens an album of the hot albums (161) or of the search results (162):
// its videos' list emptied and asked for, the album list's hints hidden.
int CMainFrame::Onremenzhuanji_buton_file_BtnClick(control source, std::intptr_t, std::intptr_t) {
  const control item = qel::list_items::item_of(source);
  const int kind = ItemKind(source);
  if (!item || (kind != 161 && kind != 162)) return 0;
  qel::view::album album;
  album.id = key_of(item, album_key_prefix);
  if (album.id.empty()) return 0;
  const bool hot = kind == 161;
  qel::hot_album_controler* albums = hot ? hot_album_ctrl_.get() : found_album_ctrl_.get();
  if (!albums) return 0;
  item.set_selected(true);
  // The last album's requests still out are dropped with its pages, and its
  // list starts over (its failure and its hint are gone).
  albums->reset_album_videos();
  const list which = hot ? list::album_videos : list::search_album_videos;
  started_over(which);
  const control videos = hot ? ctl.remenzhuanji_child_layout : ctl.SearchZhuanji_child_layout;
  {
    std::lock_guard<std::recursive_mutex> hold(hot ? album_video_lock : search_album_lock);
    (hot ? album_id : found_album_id) = album.id;
  }
  // The album's videos, with their way back, take the album list's place
  // (a found album's panel holds its list and the back button).
  set_shown(hot ? ctl.remenzhuanji_layout : ctl.zhuanji_layout, false);
  if (!hot) set_shown(platform::skin::GetPluginByName(handle(), L"zhuanji_v_scrollbar"), false);
  set_shown(hot ? ctl.remenzhuanji_child_layout_back : ctl.SearchZhuanjiChildLayoutBack, true);
  set_shown(videos, true);
  EmptyList(videos);
  if (hot) picks_shown_ = false;  // the album's videos stand where the hot albums stood
  ask_next_page(which);
  ShowStartPanels();
  return 0;
}

int CMainFrame::Onremenzhuanji_filename_TextClick(control source, std::intptr_t a1, std::intptr_t a2) {
  return Onremenzhuanji_buton_file_BtnClick(source, a1, a2);
}

// The page address the player takes for a video item of that kind.
namespace {
std::wstring page_of_kind(int kind) {
  const auto urls = qel::CUrlParser::instance();
  switch (kind) {
    case 157: return urls->todayrecommand_videolist();
    case 158: return urls->hotalbum_videolist();
    default: return urls->search_videolist();
  }
}
const char* play_line_of_kind(int kind) {
  switch (kind) {
    case 157: return "近期热点下视频响应！";
    case 158: return "热门专辑下视频响应！";
    case 159: return "搜索下视频项视频响应！";
    default: return "搜索下专辑项下视频响应！";
  }
}
}  // namespace

int CMainFrame::PlayVideoItem(control c) {
  const control item = qel::list_items::item_of(c);
  const int kind = ItemKind(c);
  if (!item || kind < 157 || kind > 160) return 0;
  const std::wstring id = key_of(item, video_key_prefix);
  if (id.empty()) return 0;
  const control title = qel::list_items::find_prefixed(item, L"jinrituijian_filename_");
  SetPlayTitle(title ? title.text() : std::wstring());
  log_debug(play_line_of_kind(kind));
  std::wstring page;
  try {
    page = page_of_kind(kind);
  } catch (const qel::io_error& e) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CMainFrame::PlayVideoItem--->" << e.what();
    return 0;
  }
  playItem(id, page);
  return 0;
}

int CMainFrame::Onjinrituijian_buton_file_BtnClick(control source, std::intptr_t, std::intptr_t) {
  return PlayVideoItem(source);
}
int CMainFrame::Onjinrituijian_buton_play_BtnClick(control source, std::intptr_t, std::intptr_t) {
  return PlayVideoItem(source);
}
int CMainFrame::Onjinrituijian_buton_back_BtnClick(control source, std::intptr_t, std::intptr_t) {
  return PlayVideoItem(source);
}
int CMainFrame::Onjinrituijian_filename_TextClick(control source, std::intptr_t, std::intptr_t) {
  return PlayVideoItem(source);
}

// Nobody signed in: the sign-in dialog first; a download only once someone
// is.
int CMainFrame::Onjinrituijian_buton_loaddown_BtnClick(control source, std::intptr_t, std::intptr_t) {
  if (!signed_in()) ShowLogin();
  if (!signed_in()) return 0;
  const control item = qel::list_items::item_of(source);
  const std::wstring id = item ? key_of(item, video_key_prefix) : std::wstring();
  if (!id.empty()) AddDownloadByUuid(id);
  return 0;
}

// The start page's right-hand button opens the upload centre.
int CMainFrame::Onjingchaituijain_right_button_BtnClick(control, std::intptr_t, std::intptr_t) {
  if (!signed_in()) ShowLogin();
  if (!signed_in()) return 0;
  ctl.checkbox_jinchaituijian.set_state(1);
  ctl.checkbox_shipingguanli.set_state(1);
  ctl.checkbox_shangchuanzhongxin.set_state(256);
  ReloadUploadLists();
  set_shown(ctl.tab_jinchaituijian_tabpage_layout, false);
  set_shown(ctl.tab_button_search_tabpage_layout, false);
  platform::skin::Plugin_SetVisible(ctl.tab_shipingguanli_tabpage_layout, 1);
  platform::skin::Plugin_Redraw(ctl.tab_shipingguanli_tabpage_layout, 1);
  return 0;
}

int CMainFrame::Onvoice_button_PointerEnter(control, std::intptr_t, std::intptr_t) {
  if (volume_) volume_->show();
  return 0;
}

// Left for the slider beside it: the slider stays.
int CMainFrame::Onvoice_button_PointerLeave(control source, std::intptr_t, std::intptr_t) {
  const control slider = platform::skin::GetPluginByName(handle(), L"voice_slider");
  if (volume_ && !PointerOver(source) && !PointerOver(slider)) volume_->hide();
  return 0;
}

int CMainFrame::Onvoice_button_BtnClick(control, std::intptr_t, std::intptr_t) {
  log_debug("CMainFrame::Onvoice_button_BtnClick");
  return 0;
}

int CMainFrame::Onvoice_slider_PointerEnter(control, std::intptr_t, std::intptr_t) {
  log_debug("音量slider区域上");
  return 0;
}

int CMainFrame::Onvoice_slider_PointerLeave(control, std::intptr_t, std::intptr_t) {
  log_debug("非音量slider区域上");
  if (volume_) volume_->hide();
  return 0;
}

// The position as a whole percentage of the slider's range.
int CMainFrame::Onvoice_slider_SliderMoved(control source, std::intptr_t position, std::intptr_t) {
  const int range = source.scroll_range();
  if (!player_ctrl_ || range <= 0) return 0;
  const int percent = static_cast<int>(position * 100 / range);
  player_ctrl_->set_volume(static_cast<float>(percent) / 100.0f);
  return 0;
}

int CMainFrame::Onplay_button_Check(control, std::intptr_t, std::intptr_t) {
  if (!player_ctrl_) return 0;
  if (volume_ && volume_->play_next_pending()) {
    player_ctrl_->replay_of_out_con();
    volume_->set_play_next_pending(false);
  } else {
    player_ctrl_->play_or_pause();
  }
  return 0;
}

// Signed in: the button shows the user's name, so no hand over it.
int CMainFrame::SetLoginButtonLook(bool signed_in) {
  const control button = ctl.btn_login;
  if (!button) return 0;
  button.set_style(signed_in ? L"" : L"hand_cur");
  platform::skin::Plugin_Redraw(button, 1);
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
  return 1;
}


// The search box's own notice of the keyboard (the box covers
// "edit_search_obj", whose text click row 42 serves the same way): the
// skin's focus on the placeholder, the text selected in the typing format,
// the hint gone.
void CMainFrame::OnSearchBoxFocus() {
  platform::skin::SetFocusPlugin(handle(), platform::skin::GetPluginByName(handle(), L"edit_search_obj"));
  if (!search_box_) return;
  platform::ui::rich_edit::char_format format;
  format.face = L"新宋体";
  format.height_twips = 200;
  format.colour = platform::ui::rgb(175, 175, 175);
  search_box_->select(0, -1);
  search_box_->set_default_format(format);
  if (search_hint_) {
    search_box_->replace_selection(std::wstring());
    search_hint_ = false;
  }
}

int CMainFrame::Onedit_search_obj_TextClick(control, std::intptr_t, std::intptr_t) {
  if (!search_box_ || !search_hint_) return 0;
  search_box_->select(0, -1);
  search_box_->replace_selection(std::wstring());
  search_hint_ = false;
  return 0;
}
