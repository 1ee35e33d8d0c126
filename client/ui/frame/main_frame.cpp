// CMainFrame: construction, the window's own handlers (close, size, the
// caption drag, messages) and the view operations built with the frame.
#include "client/ui/frame/main_frame.h"

#include "client/controllers/common_controler.h"
#include "client/controllers/config_controler.h"
#include "client/controllers/hot_album_controler.h"
#include "client/controllers/my_message_controler.h"
#include "client/controllers/my_videos_controler.h"
#include "client/controllers/newest_recommand_controler.h"
#include "client/controllers/search_controler.h"
#include "client/controllers/shutdown_controler.h"
#include "client/controllers/user.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"
#include "client/transfer/player_controler.h"
#include "client/transfer/upload_controler.h"
#include "client/ui/prompt_dialog.h"
#include "client/ui/views/make_view.h"
#include "client/ui/views/my_views.h"
#include "client/ui/volume_bar.h"
#include "client/webapi/server.h"
#include "platform/movie/web_movie_host.h"
#include "platform/process/process.h"
#include "platform/ui/application.h"
#include "platform/web/web_view.h"

#include <cstdlib>

namespace qel {
namespace {

// A desktop without a screen saver.
class no_screen_saver : public platform::desktop::screen_saver_service {
 public:
  platform::desktop::saver_state state() override { return platform::desktop::saver_state::not_available; }
  void inhibit() override {}
  void release() override {}
};

std::unique_ptr<platform::desktop::screen_saver_service> saver_of(const frame_parts& parts) {
  std::unique_ptr<platform::desktop::screen_saver_service> made;
  if (parts.make_screen_saver) made = parts.make_screen_saver();
  if (!made) made = std::make_unique<no_screen_saver>();
  return made;
}

}  // namespace

frame_parts::frame_parts()
    : make_view(qel::make_view),
      make_movie_host([](platform::web::web_view* window) -> std::unique_ptr<platform::movie::movie_host> {
        if (!window) return nullptr;
        auto host = std::make_unique<platform::movie::web_movie_host>();
        if (!host->create(window)) return nullptr;
        return host;
      }),
      make_screen_saver(platform::desktop::x_screen_saver_service),
      end_process([](int code) { qel::end_process(code); }),
      end_children([] { platform::end_running_processes(); }),
      sync_limits(server::sync_call_limits()) {}

void end_process(int code) {
  // The log's file sink writes every record through, so nothing is lost.
  std::_Exit(code);
}

}  // namespace qel

using platform::ui::LRESULT;

CMainFrame::CMainFrame(qel::frame_parts parts)
    : settings_menu_dialog_(this),
      settings_dialog_(this),
      shutoff_dialog_(this),
      about_dialog_(this),
      parts_(std::move(parts)),
      screen_saver_(qel::saver_of(parts_)) {}

CMainFrame::~CMainFrame() {
  // The icon's menu and clicks reach this frame: they go first.
  RemoveTrayIcon();
  StopWorkers();
  destroy();
}

void CMainFrame::StopWorkers() {
  // The request threads and the engines' callbacks call the views and the
  // frame: stop them while everything they reach is still there.
  server_.reset();
  uploads_.reset();
  downloads_.reset();
}

bool CMainFrame::create() { return create_frame(qel::ui_text[4], true); }

int CMainFrame::on_create() {
  // A frame the splash or the skin refused is not created: without its
  // controllers nothing of StartNow could run.
  if (OnCreate() != 1) return -1;
  StartNow();
  set_timer(quiet_timer, quiet_check_ms);
  return 0;
}

void CMainFrame::on_close() { OnClose(); }

// The skin follows the frame's size; the player window stays over its
// placeholder by itself, and the content lists ask for what now fits.
void CMainFrame::on_size(int width, int height) {
  FitSkinToFrame(width, height);
  RelayoutContentLists();
}

// A left press in the caption (the skin window above the page area) starts a
// drag: each move shifts the window by the pointer's offset once the pointer
// has left the press point, and the release of a drag is consumed, so the
// caption's buttons see only clicks that did not move.
bool CMainFrame::on_pointer(const platform::ui::pointer_event& e) {
  using platform::ui::pointer_action;
  // The compact window drags by its whole surface above the play bar.
  if (border_hidden_) return PreTranslateMessage(e);
  switch (e.action) {
    case pointer_action::left_down: {
      caption_pressed_ = false;
      caption_moved_ = false;
      if (!ctl.main_tabpage_layout || full_screen() || state() == platform::ui::window_state::maximised) return false;
      const platform::ui::rect frame = window_rect();
      const int y = e.screen.y - frame.top;
      caption_pressed_ = frame.contains(e.screen) && y < ctl.main_tabpage_layout.get_rect().top;
      drag_from_ = e.screen;
      return false;
    }
    case pointer_action::move: {
      if (!caption_pressed_ || e.screen == drag_from_) return false;
      const platform::ui::rect r = window_rect();
      const int dx = e.screen.x - drag_from_.x, dy = e.screen.y - drag_from_.y;
      move(platform::ui::rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
      drag_from_ = e.screen;
      caption_moved_ = true;
      return false;
    }
    case pointer_action::left_up: {
      const bool consume = caption_pressed_ && caption_moved_;
      caption_pressed_ = false;
      caption_moved_ = false;
      return consume;
    }
    case pointer_action::right_up:
      return OnCaptionRightClick(e);
    case pointer_action::left_double:
      return OnCaptionDoubleClick(e);
  }
  return false;
}

namespace {

// Whether a shown control that takes clicks (a button, a box, a text field)
// lies under the point of the window.
bool clickable_at(platform::skin::control c, const platform::ui::point& at) {
  for (; c; c = c.next_sibling()) {
    if (!c.props().visible) continue;
    const platform::ui::rect r = c.get_rect();
    if (!r.contains(at)) continue;
    const std::wstring kind = c.props().kind;
    if (kind != L"wxPanel" && kind != L"wxStaticText" && kind != L"wxStaticBitmap") return true;
    if (clickable_at(c.first_child(), at)) return true;
  }
  return false;
}

}  // namespace

// A double click on the caption's free area acts as "sys_max" does: the
// maximised window is restored, the normal one maximised. The compact and
// the full-screen window keep their size.
bool CMainFrame::OnCaptionDoubleClick(const platform::ui::pointer_event& e) {
  if (border_hidden_ || full_screen() || !ctl.sys_max || !ctl.main_tabpage_layout) return false;
  const platform::ui::rect frame = window_rect();
  const platform::ui::point at{e.screen.x - frame.left, e.screen.y - frame.top};
  if (!frame.contains(e.screen) || at.y >= ctl.main_tabpage_layout.get_rect().top) return false;
  if (clickable_at(ctl.MainFrame_Window.first_child(), at)) return false;
  const bool maximised = state() == platform::ui::window_state::maximised;
  ctl.sys_max.set_check(maximised ? 0 : 1);
  Onsys_max_Check(ctl.sys_max, 0, 0);
  return true;
}

LRESULT CMainFrame::on_message(platform::ui::message& m) {
  // Once leaving, the web-API client is gone: nothing that may reach it runs.
  if (leaving_) return 0;
  if (m.id == platform::skin::UM_DULIB_EVENT) return OnDulibEvent(m.wparam, m.lparam);
  LRESULT result = 0;
  if (OnTrayMessage(m, result)) return result;
  if (OnPostedMessage(m, result)) return result;
  if (OnSearchBoxCommand(m)) return 0;
  return view_frame::on_message(m);
}

int CMainFrame::not_yet(const char* name) {
  BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "CMainFrame::" << name << "--->not built yet";
  return 0;
}

qel::frame_view* CMainFrame::view_of_kind(int kind) const {
  switch (kind) {
    case 1: return search_view_.get();
    case 2: return upload_view_.get();
    case 3: return hot_album_view_.get();
    case 4: return my_videos_view_.get();
    case 5: return newest_view_.get();
    case 6: return download_view_.get();
    case 7: return my_message_view_.get();
    default: return nullptr;
  }
}

const qel::user& CMainFrame::signed_in_user() const {
  static const qel::user nobody(nullptr);
  return user_ ? *user_ : nobody;
}

platform::skin::control CMainFrame::container(list which) const {
  switch (which) {
    case list::newest: return ctl.jinrituijian_layout;
    case list::hot_albums: return ctl.remenzhuanji_layout;
    case list::album_videos: return ctl.remenzhuanji_child_layout;
    case list::video_results: return ctl.shiping_layout;
    case list::album_results: return ctl.zhuanji_layout;
    case list::search_album_videos: return ctl.SearchZhuanji_child_layout;
    case list::published: return ctl.yifabu_listboxex;
    case list::pending: return ctl.chulizhong_listboxex;
    case list::rejected: return ctl.fabushibei_listboxex;
    case list::comments: return ctl.wodexiaoxi_listboxex;
  }
  return control();
}

void CMainFrame::SetLabelText(const std::wstring& label, const std::wstring& text) {
  const control c = platform::skin::GetPluginByName(handle(), label.c_str());
  if (!c) return;
  c.set_text(text);
  platform::skin::Plugin_Redraw(c, 1);
}

void CMainFrame::ClearMessages() {
  const control list = ctl.wodexiaoxi_listboxex;
  if (!list) return;
  auto hold = list.lock();
  // Only the items cloned into the list go; anything else of it stays.
  for (control child = list.first_child(); child;) {
    const control next = child.next_sibling();
    if (child.owner_list() == list) platform::skin::Plugin_Delete(child);
    child = next;
  }
  platform::skin::Plugin_Redraw(list, 1);
}

void CMainFrame::LoadComments(const std::wstring& text) {
  auto* view = dynamic_cast<qel::my_message_view*>(my_message_view_.get());
  if (!view) return;
  view->load_data(text, comment_view_ ? comment_view_->page() : nullptr);
}

void CMainFrame::PromptText(const std::wstring& text) {
  CPromptDialog prompt(this);
  prompt.set_text(text);
  prompt.do_modal();
}

void CMainFrame::RequestNewestAtStart() {
  ask_next_page(list::newest);
}
