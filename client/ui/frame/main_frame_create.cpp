// CMainFrame's creation: the splash, the skin window and its controls, the
// views, the web-API client and the controllers in their order, the player
// object, the settings and the tray; then the start page. The player window
// and its movie host come later, with the first play (CreatePlayer).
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
#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/ui_text.h"
#include "client/transfer/download_controler.h"
#include "client/transfer/player_controler.h"
#include "client/transfer/upload_controler.h"
#include "client/ui/app_skin.h"
#include "client/ui/dialogs/start_wnd.h"
#include "client/ui/volume_bar.h"
#include "client/webapi/server.h"
#include "platform/movie/movie_host.h"
#include "platform/ui/application.h"
#include "platform/web/web_view.h"

#include <stdexcept>
#include <string>

namespace {

using platform::skin::control;
using platform::ui::rect;

// UI texts used here.
constexpr std::size_t settings_failed_text = 63;  // "加载配置文件失败"
constexpr std::size_t tray_tip_text = 66;         // "Velmora"
constexpr std::size_t tray_balloon_text = 67;     // "Velmora启动"

constexpr int player_window_id = 1000;

void log_default(const std::string& text) { BOOST_LOG(qel::log::instance()) << text; }
void log_error(const std::string& text) { BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << text; }

// The controls BindControls looks up, in its order.
struct bound_name {
  const wchar_t* name;
  control CMainFrame::bound_controls::*field;
};

#define QEL_BOUND(name) {L## #name, &CMainFrame::bound_controls::name}
const bound_name bound_names[] = {
    QEL_BOUND(MainFrame_Window), QEL_BOUND(sys_max), QEL_BOUND(checkbox_jinchaituijian),
    QEL_BOUND(checkbox_shipingguanli), QEL_BOUND(checkbox_shangchuanzhongxin), QEL_BOUND(main_tabpage_layout),
    QEL_BOUND(tab_jinchaituijian_tabpage_layout), QEL_BOUND(tab_shipingguanli_tabpage_layout),
    QEL_BOUND(tab_button_search_tabpage_layout), QEL_BOUND(jinrituijian_layout), QEL_BOUND(remenzhuanji_layout),
    QEL_BOUND(remenzhuanji_child_layout), QEL_BOUND(button_search), QEL_BOUND(shiping_layout),
    QEL_BOUND(zhuanji_layout), QEL_BOUND(dianshitai_layout), QEL_BOUND(SearchZhuanji_child_layout),
    QEL_BOUND(shiping_iteam), QEL_BOUND(dianshitai_iteam), QEL_BOUND(zhuanji_iteam),
    QEL_BOUND(SearchZhuanjiChildIteam), QEL_BOUND(SearchZhuanjiChildLayoutBack), QEL_BOUND(jinrituijian_iteam),
    QEL_BOUND(remenzhuanji_iteam), QEL_BOUND(remenzhuanji_child_iteam), QEL_BOUND(jingchaituijain_right),
    QEL_BOUND(player_obj), QEL_BOUND(leak_listboxex), QEL_BOUND(yishangchuan_listboxex),
    QEL_BOUND(yifabu_listboxex), QEL_BOUND(chulizhong_listboxex), QEL_BOUND(fabushibei_listboxex),
    QEL_BOUND(xiazaizhong_listboxex), QEL_BOUND(yixiazai_listboxex), QEL_BOUND(tab_wodeshiping),
    QEL_BOUND(tab_bofangliebiao), QEL_BOUND(tab_shangchuanzhongxin), QEL_BOUND(tab_wodezhuanji),
    QEL_BOUND(tab_wodexiazai), QEL_BOUND(tab_bendizhuanma), QEL_BOUND(tab_wodexiaoxi),
    QEL_BOUND(wodeshiping_yifabu), QEL_BOUND(wodeshiping_chulizhong), QEL_BOUND(wodeshiping_fabushibei),
    QEL_BOUND(static_downloadnum), QEL_BOUND(bottom_button_playfile), QEL_BOUND(jingchaituijain_right_button),
    QEL_BOUND(remenzhuanji_child_layout_back), QEL_BOUND(remenzhuanji), QEL_BOUND(jinrituijian),
    QEL_BOUND(shiping), QEL_BOUND(zhuanji), QEL_BOUND(dianshitai), QEL_BOUND(static_startPage),
    QEL_BOUND(gif_startPage), QEL_BOUND(menu_shezhi), QEL_BOUND(shangchuanzhongxin_zhanting),
    QEL_BOUND(shangchuanzhongxin_kaishi), QEL_BOUND(shangchuanzhongxin_shanchu), QEL_BOUND(yishangchuan_shanchu),
    QEL_BOUND(yixiazai_shanchu), QEL_BOUND(xiazaizhong_shanchu), QEL_BOUND(xiazaizhong_zhanting),
    QEL_BOUND(xiazaizhong_kaishi), QEL_BOUND(shangchuanzhongxin_quanxuan_checkbox),
    QEL_BOUND(xiazaizhong_quanxuan_checkbox), QEL_BOUND(wodeshiping_quanxuan),
    QEL_BOUND(yixiazai_quanxuan_checkbox), QEL_BOUND(yishangchuan_quanxuan_checkbox), QEL_BOUND(btn_login),
    QEL_BOUND(wodexiaoxi_listboxex), QEL_BOUND(xitongxiaoxi_listboxex), QEL_BOUND(xitongxiaoxi_unread_listboxex),
    QEL_BOUND(wodexiaoxi_count), QEL_BOUND(xitongxiaoxi_count), QEL_BOUND(xitongxiaoxi_unread),
    QEL_BOUND(search_tip), QEL_BOUND(search_tip2), QEL_BOUND(hot_album_tip), QEL_BOUND(hot_album_tip2),
    QEL_BOUND(my_video_tip), QEL_BOUND(no_net_video_btn), QEL_BOUND(no_net_album_btn),
    QEL_BOUND(no_net_album_video_btn), QEL_BOUND(video_reload_lay), QEL_BOUND(album_reload_lay),
    QEL_BOUND(albumvideo_reload_lay),
};
#undef QEL_BOUND

}  // namespace

int CMainFrame::OnCreate() {
  // The start window, centred on the screen, goes when the frame is made.
  CStartWnd splash;
  if (!splash.open()) {
    log_error("创建启动页面失败！");
    return 0;
  }

  if (platform::skin::WindowManager_Attach(qel::app_skin(), handle(), skin_window) != 1) {
    log_error("CMainFrame::OnCreate--->DirectUI的MainFrame_Window窗口与Win32窗口进行绑定失败");
    return 0;
  }
  BindControls();
  // The player window is made by the first play (CreatePlayer), not here.
  if (!__Create()) return 0;
  AttachPlayer();
  InitConfigAndTray();
  splash.destroy();
  return 1;
}

int CMainFrame::BindControls() {
  for (const bound_name& b : bound_names) ctl.*b.field = platform::skin::GetPluginByName(handle(), b.name);
  return 1;
}

int CMainFrame::CreatePlayerWnd() {
  // The player window is a web view showing the player page; the placeholder
  // "player_obj" keeps it over its own rectangle. A skin without the
  // placeholder gets no web view: one that cannot be shown would only cost
  // the start its time and memory.
  if (!ctl.player_obj) {
    log_default("CMainFrame::CreatePlayerWnd--->duHwndObj->Attach失败！");
    return 0;
  }
  player_window_ = parts_.make_web_view ? parts_.make_web_view() : nullptr;
  if (!player_window_ || !player_window_->create_child(*this, player_window_id)) {
    log_default("CMainFrame::CreatePlayerWnd--->创建播放器失败!");
    player_window_.reset();
    return 0;
  }
  player_window_created_ = true;
  if (!ctl.player_obj.host_window(player_window_->handle())) {
    log_default("CMainFrame::CreatePlayerWnd--->duHwndObj->Attach失败！");
    return 0;
  }
  return 1;
}

void CMainFrame::__fatal(const char* where, const std::string& what) {
  log_error(std::string(where) + "--->" + what + "程序退出");
  parts_.end_process(-1);
}

bool CMainFrame::InitView() {
  try {
    struct slot {
      int kind;
      std::shared_ptr<qel::frame_view>* view;
    };
    const slot made[] = {{5, &newest_view_},    {1, &search_view_},   {2, &upload_view_},
                         {3, &hot_album_view_}, {4, &my_videos_view_}, {6, &download_view_},
                         {7, &my_message_view_}};
    for (const slot& s : made) {
      *s.view = parts_.make_view(s.kind);
      if (!*s.view) throw std::runtime_error("no view of kind " + std::to_string(s.kind));
    }
    for (auto* view : {&newest_view_, &search_view_, &hot_album_view_, &upload_view_, &my_videos_view_,
                       &download_view_, &my_message_view_}) {
      (*view)->set_frame(this);
    }
  } catch (const std::exception& e) {
    __fatal("CMainFrame::InitView", e.what());
    return false;
  }
  return true;
}

bool CMainFrame::__Create() {
  log_default("CMainFrame::__Create()--->初始化视图");
  if (!InitView()) return false;
  log_default("CMainFrame::__Create()--->初始化控制器");
  try {
    // A call on the synchronous session holds the UI thread: the wait cursor
    // says so until it returns.
    server_ = std::make_shared<qel::server>(parts_.sync_limits, [](bool waiting) {
      platform::ui::application* app = platform::ui::application::instance();
      if (!app) return;
      if (waiting)
        app->begin_wait_cursor();
      else
        app->end_wait_cursor();
    });
    log_default("CMainFrame::__Create()--->server创建成功");
    newest_ctrl_ = std::make_shared<qel::newest_recommand_controler>(server_.get(), newest_view_.get());
    newest = newest_ctrl_.get();
    log_default("CMainFrame::__Create()--->newest_recommand_controler创建成功");
    player_ctrl_ = std::make_shared<qel::player_controler>(server_.get());
    log_default("CMainFrame::__Create()--->player_controler创建成功");
    user_ = std::make_shared<qel::user>(server_.get());
    log_default("CMainFrame::__Create()--->user创建成功");
    hot_album_ctrl_ = std::make_shared<qel::hot_album_controler>(server_.get(), hot_album_view_.get());
    hot_albums = hot_album_ctrl_.get();
    log_default("CMainFrame::__Create()--->hot_album_controler创建成功");
    found_album_ctrl_ = std::make_shared<qel::hot_album_controler>(server_.get(), search_view_.get());
    found_albums = found_album_ctrl_.get();
    log_default("CMainFrame::__Create()--->hot_album_controler创建成功");
    search_ctrl_ = std::make_shared<qel::search_controler>(server_.get(), search_view_.get());
    search = search_ctrl_.get();
    log_default("CMainFrame::__Create()--->search_controler创建成功");
    uploads_ = std::make_shared<qel::upload_controler>(upload_view_.get());
    log_default("CMainFrame::__Create()--->upload_controler创建成功");
    my_videos_ = std::make_shared<qel::my_videos_controler>(server_.get(), my_videos_view_.get(), user_.get());
    my_videos = my_videos_.get();
    log_default("CMainFrame::__Create()--->my_videos_controler创建成功");
    downloads_ = std::make_shared<qel::download_controler>(server_.get(), download_view_.get(), nullptr);
    log_default("CMainFrame::__Create()--->download_controler创建成功");
    downloads_->set_user(user_.get());
    my_messages_ = std::make_shared<qel::my_message_controler>(server_.get(), my_message_view_.get());
    log_default("CMainFrame::__Create()--->m_my_msgCtrl创建成功");
    volume_ = std::make_shared<qel::volume_bar>(platform::skin::GetPluginByName(handle(), L"voice_slider"),
                                                player_ctrl_.get());
    common_ = std::make_shared<qel::common_controler>();
    config_ = std::make_shared<qel::config_controler>();
    shutdown_ = std::make_shared<qel::shutdown_controler>();
    // A save of the settings notifies them in this order.
    config_->attach(common_.get());
    config_->attach(downloads_.get());
    config_->attach(uploads_.get());
    config_->attach(shutdown_.get());
  } catch (const std::exception& e) {
    __fatal("CMainFrame::__Create", e.what());
    return false;
  }
  return true;
}

void CMainFrame::AttachPlayer() {
  player_.load();
  player_ctrl_->set_player(&player_);
}

// A web view costs the start most of its time and memory (WebKit's
// processes start with it), and most starts only browse: the player's web
// view and movie host wait for the first play. Until then the player object
// has no host, and every request of it but play does nothing anyway.
bool CMainFrame::CreatePlayer() {
  if (movie_host_) return true;
  if (!player_window_created_ && CreatePlayerWnd() == 0)
    log_default("CMainFrame::CreatePlayer--->CreatePlayerWnd调用失败");
  if (parts_.make_movie_host) movie_host_ = parts_.make_movie_host(player_window_created_ ? player_window_.get() : nullptr);
  if (!movie_host_) {
    log_error("CMainFrame::CreatePlayer--->no movie host: the player cannot play");
    return false;
  }
  movie_host_->on_fs_command = [this](const std::string& command, const std::string& argument) {
    OnFSCommand(command, argument);
  };
  movie_host_->on_flash_call = [this](const std::string& request) { OnFlashCall(request); };
  player_.attach(movie_host_.get());
  return true;
}

void CMainFrame::InitConfigAndTray() {
  try {
    config_->Load();
    config_->shuttype = 1;
    config_->Save();
  } catch (const qel::exception_base& e) {
    if (const qel::exception_param* p = qel::error_param(e)) {
      log_error(std::to_string(p->code) + p->message);
      PromptText(qel::ui_text[settings_failed_text]);
    }
  } catch (const std::exception& e) {
    log_error(std::string("CMainFrame::InitConfigAndTray--->") + e.what());
  }
  AddTrayIcon(qel::ui_text[tray_tip_text], qel::ui_text[tray_balloon_text]);
}

void CMainFrame::StartNow() {
  BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "\n =====================================StartNow!\n";
  CreateStartPage(1000, 1);
  ShowPlayBar(0);
  playing_item_ = false;
  InitControlStates();
  CreateSearchBox();
  RequestNewestAtStart();
  // Switched off only when it was on: the inhibition ends with the process,
  // so a crash never leaves it off.
  screen_saver_was_active_ = screen_saver_.active();
  if (screen_saver_was_active_) screen_saver_.switch_off();
  LoadMenuBitmaps();
  GiveShutoffSettings();
}

int CMainFrame::CreateStartPage(int, int show) {
  if (!ctl.MainFrame_Window) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::debug) << "CMainFrame::CreateStartPage--->m_pWindow为空";
    return 1;
  }
  // One move straight to the centred rectangle: GTK waits for the answer to
  // each move it asks of the X server, and without a window manager a move
  // that changes nothing is never answered, so every later move was lost.
  const rect desktop = platform::ui::work_area();
  const int width = ctl.MainFrame_Window.width(), height = ctl.MainFrame_Window.height();
  const int left = desktop.left + (desktop.width() - width) / 2;
  const int top = desktop.top + (desktop.height() - height) / 2;
  move(rect{left, top, left + width, top + height});
  skin_follows_frame_ = true;
  this->show(show != 0);
  if (const control page = ctl.tab_jinchaituijian_tabpage_layout) {
    platform::skin::Plugin_SetVisible(page, 1);
    page.set_selected(true);
  }
  return 1;
}

void CMainFrame::InitControlStates() {
  ctl.checkbox_jinchaituijian.set_state(0x3D00);
  ctl.jinrituijian.set_state(8);
  ctl.checkbox_shangchuanzhongxin.set_style(L"tab_shangchuanzhongxin_disable");
  ctl.checkbox_shipingguanli.set_style(L"tab_shipingguanli_disable");
  for (const wchar_t* button : {L"sys_close", L"sys_max", L"sys_min"}) {
    platform::skin::GetPluginByName(handle(), button).reset();
  }
  if (ctl.jinrituijian) {
    ctl.jinrituijian.set_state(8);
    platform::skin::SetFocusPlugin(handle(), ctl.jinrituijian);
  }
  platform::skin::Plugin_Redraw(ctl.MainFrame_Window, 1);
}
