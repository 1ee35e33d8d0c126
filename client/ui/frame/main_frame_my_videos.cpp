// CMainFrame's my-videos page: the published, processing and rejected lists
// with their tabs, paging, select-all box, batch delete and item buttons
// (edit, delete, play, re-upload), the page tabs of the management area and
// the play-list page.
//
// An edit sends the video's whole record as the site last listed it, with
// only the title and the description the user changed: the item's texts
// alone would reset the category, tags and privacy on the site. A video
// whose record is no longer known (the lists were emptied meanwhile) is not
// edited.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/my_message_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/up_video.h"
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/prompt_dialog.h"
#include "client/webapi/url_parser.h"

#include <boost/make_shared.hpp>

#include <mutex>

using platform::skin::control;

namespace {

constexpr std::size_t sign_in_failed_text = 26;  // "登录失败，请检查用户名和密码"
constexpr std::size_t sign_in_text = 18;         // "登录"
constexpr std::size_t delete_question_text = 34;  // "确定要删除吗？"
constexpr std::size_t submitted_text = 68;        // "信息已经提交，等待审核"
constexpr std::size_t select_items_text = 77;     // "请选择操作的项"

constexpr int published_kind = 8;
constexpr int pending_kind = 9;
constexpr int rejected_kind = 10;

constexpr const wchar_t* published_check_prefix = L"yifabu_checkbox_";

// The looks of a published item's background and buttons: chosen, plain.
struct item_look {
  const wchar_t* prefix;  // the control inside the item; null: the item itself
  const wchar_t* chosen;
  const wchar_t* plain;
};
const item_look published_looks[] = {
    {nullptr, L"yifabu_buton_checked", L"yifabu_buton_rect"},
    {L"yifabu_shanchu_", L"yifabu_shanchu_pic_checked", L"yifabu_shanchu_pic"},
    {L"yifabu_bianji_", L"yifabu_bianji_pic_checked", L"yifabu_bianji_pic"},
    {L"yifabu_buton_file_", L"yifabu_bofang_pic_checked", L"yifabu_bofang_pic"},
};

void log_info(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }

// A web error of a change or a deletion: logged, and the frame's balloon.
void report_change_error(qel::balloon_frame& frame, const qel::io_error& e, const char* where) {
  qel::show_error_balloon(&frame, e, where);
}

void show_looks(control item, bool chosen) {
  if (!item) return;
  for (const item_look& look : published_looks) {
    const control c = look.prefix ? qel::list_items::find_prefixed(item, look.prefix) : item;
    if (c) c.set_style(chosen ? look.chosen : look.plain);
  }
  platform::skin::Plugin_Redraw(item, 1);
}

}  // namespace

bool CMainFrame::Confirm(const std::wstring& text) {
  CPromptDialog prompt(this);
  prompt.set_text(text);
  return prompt.do_modal() == platform::ui::IDOK;
}

namespace {

// The my-videos list of a kind (8, 9, 10; another kind: the published list).
qel::view_frame::list list_of_kind(int kind) {
  qel::view_frame::list which = qel::view_frame::list::published;
  qel::view_frame::my_videos_list(kind, which);
  return which;
}

}  // namespace

void CMainFrame::QueryMyVideos(int kind) {
  if (!my_videos_ || !user_) return;
  // The cache's reset drops every list's requests still out: each list
  // starts over, and this one asks its page 1. Signed out, no list is asked
  // for and none loads. Never with a frame list lock held: the request
  // thread holds the list request's lock when it takes the frame's.
  my_videos_->clear_cache();
  for (const list which : {list::published, list::pending, list::rejected}) started_over(which);
  const list which = list_of_kind(kind);
  {
    std::lock_guard<std::recursive_mutex> hold(my_videos_lock);
    if (which == list::published) my_video_chosen_ = control();
    qel::list_items::empty(container(which));
  }
  ask_next_page(which);
  ShowMyVideosHints();
}

void CMainFrame::ShowMyVideosHints() {
  const struct {
    list which;
    const wchar_t* hint;
  } hints[] = {{list::published, L"my_video_tip"}, {list::pending, L"chulizhong_tip"}, {list::rejected, L"fabushibei_tip"}};
  for (const auto& h : hints) {
    const control hint = h.which == list::published ? ctl.my_video_tip : platform::skin::GetPluginByName(handle(), h.hint);
    if (!hint) continue;
    const bool shown = under_way(h.which);
    if (hint.props().visible == shown) continue;
    platform::skin::Plugin_SetVisible(hint, shown ? 1 : 0);
    platform::skin::Plugin_Redraw(hint, 1);
  }
}

void CMainFrame::DeleteMyVideos() {
  if (!my_videos_) return;
  std::vector<boost::shared_ptr<const qel::view::up_video>> videos;
  for (const control item : qel::list_items::checked(ctl.yifabu_listboxex, published_check_prefix)) {
    auto video = boost::make_shared<qel::view::up_video>();
    video->id = item.name();
    videos.push_back(video);
  }
  if (videos.empty() || !Confirm(qel::ui_text[delete_question_text])) return;
  try {
    my_videos_->delete_videos(videos);
  } catch (const qel::io_error& e) {
    report_change_error(*this, e, "CMainFrame::DeleteMyVideos");
  }
}

int CMainFrame::Ontab_wodeshiping_TabSelected(control, std::intptr_t, std::intptr_t) {
  if (!EnsureSignedIn()) return 0;
  QueryMyVideos(published_kind);
  qel::list_items::set_check(ctl.wodeshiping_quanxuan, 0);
  return 0;
}

int CMainFrame::Onwodeshiping_yifabu_TabSelected(control, std::intptr_t, std::intptr_t) {
  QueryMyVideos(published_kind);
  qel::list_items::set_check(ctl.wodeshiping_quanxuan, 0);
  return 0;
}

int CMainFrame::Onwodeshiping_chulizhong_TabSelected(control, std::intptr_t, std::intptr_t) {
  QueryMyVideos(pending_kind);
  return 0;
}

int CMainFrame::Onwodeshiping_fabushibei_TabSelected(control, std::intptr_t, std::intptr_t) {
  QueryMyVideos(rejected_kind);
  return 0;
}

// Rows 90 to 92: a page down or a scroll to the end asks for the next page
// (the result is 1 while a page is under way); the list may ask again once
// that page's reply has been handled (my_videos_view), so it pages on to its
// end.
int CMainFrame::PageMyVideos(int kind, std::intptr_t action) {
  const list which = list_of_kind(kind);
  if (action != platform::skin::page_down && action != platform::skin::to_end) return 0;
  if (under_way(which)) return 1;
  if (NeedsMoreItems(container(which))) ask_next_page(which);
  return 0;
}

int CMainFrame::Onyifabu_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  return PageMyVideos(published_kind, action);
}

int CMainFrame::Onchulizhong_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  return PageMyVideos(pending_kind, action);
}

int CMainFrame::Onfabushibei_listboxex_scrollbar_Scroll(control, std::intptr_t action, std::intptr_t) {
  return PageMyVideos(rejected_kind, action);
}

int CMainFrame::Onwodeshiping_quanxuan_Check(control source, std::intptr_t, std::intptr_t) {
  qel::list_items::check_all(ctl.yifabu_listboxex, published_check_prefix, source.check());
  return 0;
}

int CMainFrame::Onwodeshiping_piliangshanchu_BtnClick(control, std::intptr_t, std::intptr_t) {
  if (qel::list_items::checked(ctl.yifabu_listboxex, published_check_prefix).empty()) {
    PromptText(qel::ui_text[select_items_text]);
    return 0;
  }
  DeleteMyVideos();
  if (qel::list_items::items(ctl.yifabu_listboxex).empty()) qel::list_items::set_check(ctl.wodeshiping_quanxuan, 0);
  return 0;
}

int CMainFrame::Onwodeshiping_jiaruzhuanji_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }

int CMainFrame::Onyifabu_listboxex_ItemChosen(control, std::intptr_t, std::intptr_t item_word) {
  const control item = control::from_word(static_cast<std::uintptr_t>(item_word));
  if (!item) return 0;
  if (my_video_chosen_ != item) show_looks(my_video_chosen_, false);
  show_looks(item, true);
  my_video_chosen_ = item;
  return 0;
}

int CMainFrame::Onyifabu_bianji_BtnClick(control source, std::intptr_t, std::intptr_t) {
  const control item = qel::list_items::item_of(source);
  if (!item || !my_videos_) return 0;
  const boost::shared_ptr<const qel::view::up_video> known = my_videos_->published_video(item.name());
  if (!known) {
    log_info("CMainFrame::Onyifabu_bianji_BtnClick--->视频信息不在列表中: " + qel::wide_to_utf8(item.name()));
    return 0;
  }
  my_video_edit_.set_server(server_.get());
  my_video_edit_.set_frame(this);
  my_video_edit_.set_texts(known->title, known->description);
  if (my_video_edit_.do_modal() != platform::ui::IDOK) return 0;

  qel::view::up_video changed(*known);
  my_video_edit_.get_texts(changed.title, changed.description);
  try {
    if (my_videos_->update_video(changed)) PromptText(qel::ui_text[submitted_text]);
  } catch (const qel::io_error& e) {
    report_change_error(*this, e, "CMainFrame::Onyifabu_bianji_BtnClick");
  }
  return 0;
}

int CMainFrame::Onyifabu_shanchu_BtnClick(control source, std::intptr_t, std::intptr_t) {
  const control item = qel::list_items::item_of(source);
  if (!item || !my_videos_ || !Confirm(qel::ui_text[delete_question_text])) return 0;
  qel::view::up_video video;
  video.id = item.name();
  try {
    my_videos_->delete_video(video);
  } catch (const qel::io_error& e) {
    report_change_error(*this, e, "CMainFrame::Onyifabu_shanchu_BtnClick");
  }
  return 0;
}

int CMainFrame::Onyifabu_buton_file_BtnClick(control source, std::intptr_t, std::intptr_t) {
  const control item = qel::list_items::item_of(source);
  if (!item || !my_videos_) return 0;
  const auto known = my_videos_->published_video(item.name());
  SetPlayTitle(known ? known->title : std::wstring());
  try {
    playItem(item.name(), qel::CUrlParser::instance()->myvideo_videolist());
  } catch (const qel::io_error& e) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CMainFrame::Onyifabu_buton_file_BtnClick--->" << e.what();
  }
  return 0;
}

// Re-uploading a rejected video only asks, as the page has always done.
int CMainFrame::Onfabushibei_chongxinshangchuan_BtnClick(control, std::intptr_t, std::intptr_t) {
  Confirm(qel::ui_text[delete_question_text]);
  return 0;
}

int CMainFrame::Ontab_shangchuanzhongxin_TabSelected(control, std::intptr_t, std::intptr_t) {
  if (!EnsureSignedIn()) return 0;
  ReloadUploadLists();
  UpdateUploadButtons();
  UpdateUploadedButtons();
  return 0;
}

int CMainFrame::Ontab_wodexiazai_TabSelected(control, std::intptr_t, std::intptr_t) {
  EnsureSignedIn();
  UpdateDownloadButtons();
  UpdateDownloadedButtons();
  return 0;
}

int CMainFrame::Ontab_wodezhuanji_TabSelected(control source, std::intptr_t, std::intptr_t) {
  if (source.state() == 8) ReloadUploadLists();
  return 0;
}

int CMainFrame::Ontab_wodexiaoxi_TabSelected(control, std::intptr_t, std::intptr_t) {
  ShowMessagesPage();
  return 0;
}

// Tabs and buttons the page has without an action of their own.
int CMainFrame::Ontab_bofangliebiao_TabSelected(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Ontab_bendizhuanma_TabSelected(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_shunxubofang_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_daoxubofang_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_quanxuan_checkbox_Check(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_shanchu_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_shouchang_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_jiaruzhuanji_BtnClick(control, std::intptr_t, std::intptr_t) { return 0; }
int CMainFrame::Onbofangliebiao_listboxex_ItemChosen(control, std::intptr_t, std::intptr_t) { return 0; }

// The page tabs that need a user take their look from the main tab check
// boxes, which are what the user sees.
void CMainFrame::OnSignedIn() {
  if (!user_ || user_->access_token.empty()) {
    signed_in_ = false;
    PromptText(qel::ui_text[sign_in_failed_text]);
    return;
  }
  signed_in_ = true;
  log_info("CMainFrame::OnSignedIn--->signed in");
  SetLoginButtonLook(true);
  ShowUserPanel(user_->display_name.empty() ? user_->username : user_->display_name);
  if (ctl.checkbox_shangchuanzhongxin) ctl.checkbox_shangchuanzhongxin.set_style(L"tab_shangchuanzhongxin_image");
  if (ctl.checkbox_shipingguanli) ctl.checkbox_shipingguanli.set_style(L"tab_shipingguanli_image");
  // The my-videos controller reads the frame's user from its creation on.
  if (downloads_) downloads_->set_user(user_.get());
  ReloadDownloadLists();
  upload_lists_loaded_ = false;
  ReloadUploadLists();
  player_.set_user(user_->username);
}

void CMainFrame::OnSignedOut() {
  if (!user_) return;
  user_->logout();
  signed_in_ = false;
  log_info("CMainFrame::OnSignedOut--->signed out");
  SetLoginButtonLook(false);
  ShowUserPanel(qel::ui_text[sign_in_text]);
  if (ctl.checkbox_shangchuanzhongxin) ctl.checkbox_shangchuanzhongxin.set_style(L"tab_shangchuanzhongxin_disable");
  if (ctl.checkbox_shipingguanli) ctl.checkbox_shipingguanli.set_style(L"tab_shipingguanli_disable");
  if (ctl.tab_shipingguanli_tabpage_layout && platform::skin::Plugin_IsVisible(ctl.tab_shipingguanli_tabpage_layout))
    Oncheckbox_jinchaituijian_Check(ctl.checkbox_jinchaituijian, 0, 0);

  // Running transfers stop before their rows go.
  qel::list_items::check_all(ctl.leak_listboxex, L"shangchuanzhongxin_checkbox_", 1);
  if (!UploadSelection(ctl.leak_listboxex).empty()) PauseUploads();
  // The next sign-in loads the upload lists again, once.
  ClearUploadLists();
  if (my_messages_) my_messages_->reset_pages();
  ClearDownloadLists();
  ClearMessages();
  {
    std::lock_guard<std::recursive_mutex> hold(my_videos_lock);
    my_video_chosen_ = control();
    for (const control list : {ctl.yifabu_listboxex, ctl.chulizhong_listboxex, ctl.fabushibei_listboxex})
      qel::list_items::empty(list);
  }
  player_.set_user(std::wstring());
}
