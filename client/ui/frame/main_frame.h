// CMainFrame: the client's one top-level window. A borderless frame whose
// whole surface is the skin window "MainFrame_Window" of the skin the
// application loaded (qel::app_skin()); the skin draws the caption and its
// buttons, and a left press in the caption (above "main_tabpage_layout")
// drags the window.
//
// Its creation (main_frame_create.cpp) shows a splash, attaches the skin
// window, binds the named controls, creates the seven views, one qel::server
// and the controllers in a fixed order, the player object, the settings and
// the tray icon; StartNow then shows the start page. The player window (a web
// view) and its movie host are made by the first play.
// A failed splash or attachment refuses the creation (create() is false and
// nothing was made); an exception while the views or controllers are made is
// logged with "程序退出" and ends the process with -1.
//
// Toolkit events (UM_DULIB_EVENT) are dispatched through the frame's table of
// 133 rows (main_frame_events.cpp); the views reach the frame through
// qel::view_frame. The handlers and operations of later work live in one file
// each (main_frame_lists.cpp, main_frame_transfers.cpp, main_frame_download_centre.cpp,
// main_frame_upload_centre.cpp,
// main_frame_my_videos.cpp, main_frame_tray.cpp, main_frame_settings.cpp);
// until built there, each is a logged no-op returning 0.
//
// What the platform gives the frame (the views, web views, movie host, screen
// saver, the end of the process) comes in a qel::frame_parts, so tests run
// the frame headless with doubles.
//
// Thread safety: UI thread, except what qel::view_frame allows from other
// threads (the list-building operations, post_call, post).
#pragma once

#include "client/records/transfer_records.h"
#include "client/webapi/http_session.h"
#include "client/ui/dialogs/about_dlg.h"
#include "client/ui/dialogs/add_download_dialog.h"
#include "client/ui/dialogs/add_download_frame.h"
#include "client/ui/dialogs/balloon_frame.h"
#include "client/ui/dialogs/login_dialog.h"
#include "client/ui/dialogs/login_frame.h"
#include "client/ui/dialogs/mini_shutoff.h"
#include "client/ui/dialogs/my_video_edit_dialog.h"
#include "client/ui/dialogs/she_zhi.h"
#include "client/ui/dialogs/video_edit.h"
#include "client/ui/dialogs/xitong_shezhi.h"
#include "client/ui/event_table.h"
#include "client/ui/frame/quiet_transfers.h"
#include "client/ui/player.h"
#include "client/ui/views/comment_html_view.h"
#include "client/ui/views/frame_view.h"
#include "client/ui/views/view_frame.h"
#include "platform/desktop/menu.h"
#include "platform/desktop/screen_saver.h"
#include "platform/skin/toolkit.h"
#include "platform/ui/rich_edit.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::movie {
class movie_host;
}
namespace platform::web {
class web_view;
}

namespace qel {

class common_controler;
class config_controler;
class download_controler;
class my_videos_controler;
class player_controler;
class server;
class shutdown_controler;
class upload_controler;
class volume_bar;

// What the frame takes from its surroundings. Every part has a default that
// works without a display: views from qel::make_view, no web views (then no
// player window and no comment page), the movie host on the player window,
// the X server's screen saver, and qel::end_process.
struct frame_parts {
  std::function<std::unique_ptr<frame_view>(int kind)> make_view;
  // A new web view (the player window, the comment page); null: none.
  std::function<std::unique_ptr<platform::web::web_view>()> make_web_view;
  // The player's movie host over the player window (null when there is no
  // window); null: no movie host.
  std::function<std::unique_ptr<platform::movie::movie_host>(platform::web::web_view* player_window)>
      make_movie_host;
  std::function<std::unique_ptr<platform::desktop::screen_saver_service>()> make_screen_saver;
  // Ends the process with the code; never returns in the program. A test's
  // may return, and the creation then stops.
  std::function<void(int code)> end_process;
  // Ends the helper programs the client started (the joining tool) when it
  // is left: platform::end_running_processes. Tests record the call.
  std::function<void()> end_children;
  // How long the web-API client's synchronous calls (on the UI thread) may
  // wait: server::sync_call_limits(); tests of a stalled site wait less.
  http_limits sync_limits;

  frame_parts();
};

// Ends the process at once with the code: the log is written through, no
// destructor or exit handler runs (threads of the client may be running).
[[noreturn]] void end_process(int code);

}  // namespace qel

class CMainFrame : public qel::view_frame,
                   public qel::login_frame,
                   public qel::add_download_frame,
                   public qel::balloon_frame {
 public:
  using control = platform::skin::control;
  static constexpr const wchar_t* skin_window = L"MainFrame_Window";

  explicit CMainFrame(qel::frame_parts parts = qel::frame_parts());
  // Stops the workers first (StopWorkers), then destroys the window.
  ~CMainFrame() override;

  // Ends the request threads and the engines, whose threads call the views
  // and so this frame. The owner calls it before the frame's destruction
  // begins: a thread still in one of the frame's virtual operations while
  // the destructor runs would race with it. The destructor calls it too.
  // UI thread only; a second call does nothing.
  void StopWorkers();

  // Creates the frame: false when it was refused (no skin, no skin window,
  // no splash) and then nothing of it exists.
  bool create();

  // ---- qel::view_frame ----------------------------------------------------
  control container(list which) const override;
  void AddAlbumItem(const qel::view::album& record, control container) override;
  void AddVideoItem(const qel::view::video& record, control container) override;
  void RelayoutList(control container, int width, int height) override;
  bool NeedsMoreItems(control container) override;
  void LayoutHotAlbums() override;
  void SetSearchCounts(int videos, int albums, int channels) override;
  void ShowPublishedVideo(const qel::my_video_row& row) override;
  void ShowPendingVideo(const qel::my_video_row& row) override;
  void ShowRejectedVideo(const qel::my_video_row& row) override;
  // Sets the label's text and redraws it; nothing when the skin has no such
  // label. Any thread.
  void SetLabelText(const std::wstring& label, const std::wstring& text) override;
  // Every list's hint, reload panel and the search's failure text as the
  // lists' states are, where each list is shown.
  void ShowListState(list which) override;
  // A progress row (state 2 with a speed) starts the row's quiet clock, any
  // other state but 0 stops it (quiet_transfers).
  void RenderDownloadRow(const qel::task_row& row) override;
  void RenderUploadRow(const qel::task_row& row) override;
  void SetDownloadState(const std::wstring& id, int state) override;
  void SetUploadState(const std::wstring& id, int state) override;
  void ShowBalloon(const std::wstring& title, const std::wstring& text) override;
  void UpdateStatusText() override;
  void ShutdownIfTransfersDone() override;
  // Empties the comment list "wodexiaoxi_listboxex" of its items.
  void ClearMessages() override;
  // Hands the comment page the text (my_message_view::load_data).
  void LoadComments(const std::wstring& text) override;
  // 1 when a row was removed, else 0.
  int RemoveRowByKey(const std::wstring& list_name, const std::wstring& key) override;
  // The prompt dialog, modal, with the text.
  void PromptText(const std::wstring& text) override;
  qel::my_message_controler* comment_controller() override { return my_messages_.get(); }
  const qel::user& signed_in_user() const override;

  // ---- frame operations of other work --------------------------------------
  void CreateSearchBox();
  // The player page shown (1) or hidden (0), and the play bar's title
  // (main_frame_lists.cpp).
  void ShowPlayerPage(int show);
  // The player window over "player_obj" shown once a movie was started.
  void ShowPlayerWindow();
  void SetPlayTitle(const std::wstring& title);
  // A download by the video's id or by an address that is no video page of
  // the site (main_frame_links.cpp).
  void AddDownloadByUuid(const std::wstring& video_id) override;
  void AddDownloadByAddress(const std::wstring& address) override;
  // The settings (menu 153, tray 2047), scheduled-shutdown (152, 2048) and
  // About (2049) dialogs: shown when open, else run modally
  // (main_frame_settings.cpp).
  void ShowSettingsDialog();
  void ShowShutoffDialog();
  void ShowAboutDialog();
  // Asks the newest-recommendations controller for its first page.
  void RequestNewestAtStart();

  // ---- tray icon and menu (main_frame_tray.cpp) -----------------------------
  static constexpr int tray_icon_id = 128;
  // The mouse messages of the icon's notification (UM_TRAY_NOTIFY's lparam).
  static constexpr platform::ui::LPARAM tray_left_down = 0x0201;
  static constexpr platform::ui::LPARAM tray_left_double = 0x0203;
  static constexpr platform::ui::LPARAM tray_right_up = 0x0205;
  // The tray menu's commands, posted to the frame as WM_COMMAND.
  enum tray_command : int {
    ID_TRAY_SHOW = 2046,
    ID_TRAY_SETTINGS = 2047,
    ID_TRAY_SHUTDOWN = 2048,
    ID_TRAY_ABOUT = 2049,
    ID_TRAY_EXIT = 2050,
    ID_TRAY_HELP = 2052,
    ID_TRAY_HOME = 2053,
    ID_SKIN_CHINESE = 2060,
    ID_SKIN_ENGLISH = 2061,
  };
  // Shows the icon with a balloon (title, text), or changes the one shown.
  // Where the desktop has no tray the balloon becomes a notification.
  void AddTrayIcon(const std::wstring& title, const std::wstring& text);
  void RemoveTrayIcon();
  bool tray_shown() const { return tray_shown_; }
  // A balloon on the icon, a desktop notification without one. ShowBalloon
  // cuts the text at 128 characters, ShowTrayBalloon at 255; both cut the
  // title at 63.
  void ShowTrayBalloon(platform::ui::HWND window, const std::wstring& title, const std::wstring& text) override;
  // UM_TRAY_NOTIFY: 1 for another icon, else 0.
  platform::ui::LRESULT OnTrayNotify(platform::ui::WPARAM icon, platform::ui::LPARAM mouse);
  // The tray menu at the pointer; the chosen command runs.
  void ShowTrayMenu();
  // The tray menu as the icon and ShowTrayMenu show it.
  platform::desktop::menu_model TrayMenu() const;
  // False while a modal dialog runs: the menu's commands (Exit among them)
  // must not reach the frame under it, so no menu opens then.
  static bool TrayMenuOpens();
  void OnTrayCommand(int id);
  // Ask, then write Skin.ini for the next start.
  void SetChineseSkin();
  void SetEnglishSkin();
  // The menu's pictures, found once beside the program.
  void LoadMenuBitmaps();
  platform::ui::HWND frame_handle() const override { return handle(); }

  // ---- playing, closing and leaving (main_frame_leave.cpp, _play.cpp) -------
  // Plays a video: online by its page address, downloaded (empty address)
  // from its local parts.
  void playItem(const std::wstring& video_id, const std::wstring& page_address);
  // Made by the first play (tests may make it sooner): the player window,
  // hosted by "player_obj", and the movie host over it, bound to the player
  // object, with the movie's commands and calls routed to the frame. True
  // when there is a movie host (made now or before); false (logged) when
  // none could be made, and the next play tries again.
  bool CreatePlayer();
  int ShowPlayBar(int show);
  int SetPlayButtonState(int paused);
  int ShowOrHide(int show, control c);
  // The close box and "sys_close": hide (pallet on) or leave.
  void OnClose();
  // Leaves: tray icon, screen saver, web-API client, helper programs, then
  // the player's goodbye ("quitcomplete", at most 5 s) or the close at once.
  void ExitClient();
  // Closes the frame at once, without the tray logic, and ends the loop.
  void CloseFrame();
  // True once ExitClient ran: events and posted messages are dropped. Any
  // thread.
  bool leaving() const { return leaving_; }
  // Powers off when both the downloads and the uploads reported done.
  void CheckAllTransfersDone();
  bool play_bar_shown() const { return play_bar_shown_; }

  // ---- sign-in and add-download dialogs (main_frame_signin.cpp) ------------
  // The sign-in dialog, modal; OnSignedIn after OK. The dialog's result, 0
  // while it is open already. Links that came while it was open are added
  // once it closes signed in (and dropped, logged, when it does not).
  int ShowLogin();
  void OnSignedIn() override;
  bool signed_in() const { return signed_in_; }
  // The add-download dialog, modal; 0 while it is open already.
  int ShowAddDownload();
  CLogin& login_dialog() { return login_; }
  CAddBroadcastAdr& add_download_dialog() { return add_download_; }


  // ---- transfer lists, my videos and the status line ----------------------
  // (main_frame_rows.cpp: the renderers; main_frame_records.cpp: the record
  // lists and the numbers; main_frame_transfers.cpp: the posted messages.)
  //
  // Locks, always taken in this order, each one optional:
  //   1. a list lock: upload_list_lock ("leak_listboxex",
  //      "yishangchuan_listboxex") or download_list_lock
  //      ("xiazaizhong_listboxex", "yixiazai_listboxex");
  //   2. the view lock of the same direction (transfer_view::view_lock);
  //   3. the skin's lock (control::lock), innermost.
  // The upload side holds 1 while it takes 2 (a finished upload); the
  // download side never holds both (a finished download leaves its list lock
  // before it takes the view lock). No thread takes a list lock while it
  // holds a view lock or the skin's lock.
  //
  // The three record lists change on the UI thread only (the views post every
  // call that reaches them) and need no lock.
  using download_records = std::vector<std::shared_ptr<qel::view::down_video>>;
  using upload_records = std::vector<std::shared_ptr<qel::view::meta>>;
  download_records& downloading_records() { return downloading_records_; }
  download_records& downloaded_records() { return downloaded_records_; }
  upload_records& upload_records_list() { return uploads_records_; }
  // First record with exactly this id; null when none. UI thread.
  qel::view::down_video* FindDownloadingRecord(const std::wstring& id) const;
  qel::view::down_video* FindDownloadedRecord(const std::wstring& id) const;
  qel::view::meta* FindUploadRecord(const std::wstring& id) const;

  std::recursive_mutex download_list_lock;
  std::recursive_mutex upload_list_lock;

  // The row of a list whose name is id in any case: the siblings after the
  // list's first child (its template); null when none. Any thread.
  static control FindRow(control list, const std::wstring& id);
  // Deletes the row named key (any case) from the list, lays the list out
  // again and redraws it: 1, or 0 when no row matched.
  int RemoveRow(control list, const std::wstring& key);
  // Lays the list's shown rows out again and fits its scroll bar's range to
  // them. Any thread.
  static void RelayoutRows(control list);
  // The style of a transfer row's state control for the state (1 to 4); null
  // for another state, which leaves the style.
  static const wchar_t* StateLook(int state);

  // The add-row renderers: each clones its list's row template, names the
  // row by the record's id, gives it the record's data and texts and posts
  // the row's showing. Running downloads ("xiazaizhong_listboxex", under the
  // download-list lock; UM_SHOW_LIST_ITEM_LOCKED), finished downloads
  // ("yixiazai_listboxex", through the download view; call it under the
  // download view's lock), running uploads ("leak_listboxex", under the
  // upload-list lock; UM_SHOW_UPLOAD_ITEM) and finished uploads
  // ("yishangchuan_listboxex", through the upload view). The new row, or
  // null when the list or its template is missing. UI thread.
  control AddDownloadingRow(const qel::task_row& row);
  control AddDownloadedRow(const qel::task_row& row);
  control AddUploadingRow(const qel::task_row& row);
  control AddUploadedRow(const qel::task_row& row);

  // The user panel: "btn_login" and "name_maringcall" show the name, the
  // picture (a file; none: kept) "button_maringcall". Any thread.
  void ShowUserPanel(const std::wstring& name, const std::wstring& picture = std::wstring());

  // The next clone number (Plugin_Clone) and the next image-resource name
  // (prefix + number), shared by every list of the frame. Any thread.
  int NextCloneNumber() { return clone_number_.fetch_add(1) + 1; }
  std::wstring NextImageName(const std::wstring& prefix) {
    return prefix + std::to_wstring(image_number_.fetch_add(1) + 1);
  }
  // Sign-out and the search box's keyboard (main_frame_my_videos.cpp).
  void OnSignedOut();
  void OnSearchBoxFocus();


  // ---- what the frame holds -------------------------------------------------
  qel::common_controler* common_controller() const { return common_.get(); }
  qel::config_controler* settings() const { return config_.get(); }
  qel::download_controler* download_controller() const { return downloads_.get(); }
  qel::upload_controler* upload_controller() const { return uploads_.get(); }
  qel::shutdown_controler* shutdown_controller() const { return shutdown_.get(); }
  qel::player_controler* player_controller() const { return player_ctrl_.get(); }
  qel::my_videos_controler* my_videos_controller() const { return my_videos_.get(); }
  qel::server* web_api() const { return server_.get(); }
  qel::volume_bar* volume() const { return volume_.get(); }
  qel::player& player_object() { return player_; }
  platform::movie::movie_host* movie_host() const { return movie_host_.get(); }
  CCommentHtmlView* comment_view() const { return comment_view_.get(); }
  // The view of a kind (1 to 7, as qel::make_view numbers them); null for
  // another kind or before the views exist.
  qel::frame_view* view_of_kind(int kind) const;
  // Whether the screen saver was active (and was switched off) at start.
  bool screen_saver_was_active() const { return screen_saver_was_active_; }
  platform::desktop::screen_saver& screen_saver() { return screen_saver_; }
  // The table row (1 to 133) the last toolkit event ran, 0 when none matched.
  int last_event_row() const { return last_event_row_; }
  // True from a left press in the caption until its release has been handled.
  bool caption_pressed() const { return caption_pressed_; }

  // The named controls BindControls looks up, each null while the skin has no
  // control of that name. Field names are the controls' names.
  struct bound_controls {
    control MainFrame_Window, sys_max, checkbox_jinchaituijian, checkbox_shipingguanli,
        checkbox_shangchuanzhongxin, main_tabpage_layout, tab_jinchaituijian_tabpage_layout,
        tab_shipingguanli_tabpage_layout, tab_button_search_tabpage_layout, jinrituijian_layout,
        remenzhuanji_layout, remenzhuanji_child_layout, button_search, shiping_layout, zhuanji_layout,
        dianshitai_layout, SearchZhuanji_child_layout, shiping_iteam, dianshitai_iteam, zhuanji_iteam,
        SearchZhuanjiChildIteam, SearchZhuanjiChildLayoutBack, jinrituijian_iteam, remenzhuanji_iteam,
        remenzhuanji_child_iteam, jingchaituijain_right, player_obj, leak_listboxex, yishangchuan_listboxex,
        yifabu_listboxex, chulizhong_listboxex, fabushibei_listboxex, xiazaizhong_listboxex,
        yixiazai_listboxex, tab_wodeshiping, tab_bofangliebiao, tab_shangchuanzhongxin, tab_wodezhuanji,
        tab_wodexiazai, tab_bendizhuanma, tab_wodexiaoxi, wodeshiping_yifabu, wodeshiping_chulizhong,
        wodeshiping_fabushibei, static_downloadnum, bottom_button_playfile, jingchaituijain_right_button,
        remenzhuanji_child_layout_back, remenzhuanji, jinrituijian, shiping, zhuanji, dianshitai,
        static_startPage, gif_startPage, menu_shezhi, shangchuanzhongxin_zhanting, shangchuanzhongxin_kaishi,
        shangchuanzhongxin_shanchu, yishangchuan_shanchu, yixiazai_shanchu, xiazaizhong_shanchu,
        xiazaizhong_zhanting, xiazaizhong_kaishi, shangchuanzhongxin_quanxuan_checkbox,
        xiazaizhong_quanxuan_checkbox, wodeshiping_quanxuan, yixiazai_quanxuan_checkbox,
        yishangchuan_quanxuan_checkbox, btn_login, wodexiaoxi_listboxex, xitongxiaoxi_listboxex,
        xitongxiaoxi_unread_listboxex, wodexiaoxi_count, xitongxiaoxi_count, xitongxiaoxi_unread, search_tip,
        search_tip2, hot_album_tip, hot_album_tip2, my_video_tip, no_net_video_btn, no_net_album_btn,
        no_net_album_video_btn, video_reload_lay, album_reload_lay, albumvideo_reload_lay;
  };
  const bound_controls& controls() const { return ctl; }

 protected:
  int on_create() override;
  // The close box: OnClose.
  void on_close() override;
  // The player's quit wait, the quiet transfers' check, the hover check.
  void on_timer(std::uintptr_t id) override;
  static constexpr std::uintptr_t quiet_timer = 0x5144;
  static constexpr unsigned quiet_check_ms = 1000;
  static constexpr std::uintptr_t hover_timer = 0x5145;
  static constexpr unsigned hover_check_ms = 200;
  // The rows of quiet transfers at 0kb/s (main_frame_rows.cpp).
  void ShowQuietTransfers();
  void on_size(int width, int height) override;
  // "sys_max" shows the state the window manager gave (main_frame_window_buttons.cpp).
  void on_state(platform::ui::window_state state) override;
  bool on_pointer(const platform::ui::pointer_event& e) override;
  platform::ui::LRESULT on_message(platform::ui::message& m) override;

  // ---- creation (main_frame_create.cpp) -----------------------------------
  // 1 when the frame is fully created; 0 when the splash or the attachment
  // failed, or the process was told to end (a test's end_process returned).
  int OnCreate();
  int BindControls();
  int CreatePlayerWnd();
  // False when the process was told to end.
  bool __Create();
  bool InitView();
  void InitConfigAndTray();
  void StartNow();
  int CreateStartPage(int unused, int show);
  void InitControlStates();
  // Loads the player object (its page's path) and hands it to the player
  // controller.
  void AttachPlayer();
  // Logs "<where>--->" + what + "程序退出" and ends the process with -1.
  void __fatal(const char* where, const std::string& what);
  // The figures of playing (main_frame_play.cpp): a play's click (the first
  // one also notes the peak memory so far), and the first "run" after it.
  void NotePlayClicked();
  void NotePlaying();

  // ---- content lists and navigation (main_frame_lists.cpp) ----------------
 public:
  // The player page shown (1) or hidden (0); row 55 flips it.
  bool player_page_shown() const { return player_page_; }
  // The search box over "edit_search_obj"; null before the start page.
  platform::ui::rich_edit* search_box() const { return search_box_.get(); }
  // Deletes every item after the list's template, under the list's locks
  // (the frame's, then the skin's). Any thread that holds no other lock.
  void EmptyList(control layout);
  // The signed-in gate of the pages and transfers: yes in this client.
  bool EnsureSignedIn() { return true; }
  // The counts of the last search reply, as the result tabs show them.
  int video_result_count() const { return video_results_; }
  int album_result_count() const { return album_results_; }
  int channel_result_count() const { return channel_results_; }

 protected:
  // Every content list laid out again for the frame's new size, then each
  // list shown without items asks for its first page.
  void RelayoutContentLists();
  void FillEmptyLists();
  // Gives the control a new image resource (prefix + number) of the picture
  // file at 128 x 80; a missing or unreadable picture leaves it without one.
  void ShowItemImage(control target, const wchar_t* prefix, const std::wstring& file);
  // A new clone of the list's template whose first child bears the key and
  // the picture; null when the list has no template, or when an item bears
  // the key already (it gets the picture instead).
  control NewListItem(control layout, const std::wstring& key, const wchar_t* image_prefix, const std::wstring& image);
  // The start page with today's picks (true) or the hot albums (false).
  void ShowStartList(bool picks);
  // Each start list's reload panel in its place while that list is shown
  // and failed, and no other list's; then the loading hints.
  void ShowStartPanels();
  // Each shared loading hint as the list shown beside it waits or not; the
  // search's failure text as its list shown failed.
  void ShowListHints();
  // Starts a list with a reload panel over at its page 1 (its panel's
  // 重新加载), also while a request of it is under way.
  void ReloadList(list which);
  // Whether the list is the one shown in its place (its page may be hidden).
  bool ListShown(list which) const;
  // Whether the list's place is on screen: it is shown in its place, on the
  // page shown.
  bool ListOnScreen(list which) const;
  // The same for the list of that container (false for another control).
  bool ListShown(control layout) const;
  // Video management (false) or the upload centre (true).
  void ShowManagementPage(bool upload_centre);
  // Rows 44 to 49: the list shows what its bar points at, and asks for its
  // next page when scrolled to its end.
  int PageList(view_frame::list which, control bar, std::intptr_t action);
  // The item text of the main-tab check boxes and the start page's switch.
  void SetMainTabStates(control open);

  // ---- search (main_frame_search.cpp) --------------------------------------
  // The search box's text (the hint reads as empty).
  std::wstring SearchText() const;
  // Searches the box's text: a prompt for an empty one; a new keyword starts
  // the results again.
  void RunSearch();
  // Shows one result list (0 videos, 1 albums, 2 stations).
  void ShowResultTab(int tab);
  // The search box's notifications (WM_COMMAND of its id).
  bool OnSearchBoxCommand(platform::ui::message& m);

  // ---- window buttons and the player's notifications
  //      (main_frame_window_buttons.cpp) --------------------------------------
  void OnFSCommand(const std::string& command, const std::string& argument);
  void OnFlashCall(const std::string& request);
  bool on_key_down(unsigned key) override;
  // The compact player window (360 x 202) and back to the normal one.
  void ShowCompactWindow();
  void ShowNormalWindow();
  // Full screen with the player over the whole frame, or back.
  void SetPlayerFullScreen(bool on);
  // Out of full screen, the player page told so (Escape, the compact window).
  void LeaveFullScreen();
  // The skin window at the frame's client size (on_size).
  void FitSkinToFrame(int width, int height);
  // The page area and the player on it over the whole skin window, or back
  // at their places in the skin.
  void FillWithPage(int width, int height);
  void PlacePageAsSkin();
  // The caption, the status line and the way back under the player.
  void ShowSkinAroundPage(bool show);
  // Moves the frame once the skin has taken the sizes given before.
  void MoveAfterSkin(const platform::ui::rect& where);
  // "sys_max" as the window's state is; and out of that state through it.
  void ShowMaximisedState();
  void LeaveMaximised();

  // ---- the settings menu (main_frame_settings_menu.cpp) ----------------------
  // The menu of "btn_shezhi" at the pointer, and its chosen command.
  platform::desktop::menu_model SettingsMenu() const;
  void OnSettingsCommand(int id);

 protected:
  // ---- posted messages (main_frame_transfers.cpp) ------------------------
  // Handles a posted message of the frame's lists; false when it is none.
  bool OnPostedMessage(platform::ui::message& m, platform::ui::LRESULT& result);
  platform::ui::LRESULT OnShowItemOfList(control item, control list);
  platform::ui::LRESULT OnShowListItem(control list, std::unique_ptr<std::wstring> id);
  platform::ui::LRESULT OnShowUnderLock(control item, std::recursive_mutex* lock);
  platform::ui::LRESULT OnDownloadFinished(std::unique_ptr<qel::task_row> row);
  platform::ui::LRESULT OnUploadFinished(std::unique_ptr<qel::task_row> row);
  // The download or upload view's lock; a lock of the frame's own when the
  // view is no transfer view (a test's).
  std::recursive_mutex& download_view_lock();
  std::recursive_mutex& upload_view_lock();

  // ---- tray, leaving (main_frame_tray.cpp, main_frame_leave.cpp) -----------
  // The tray's messages (UM_TRAY_NOTIFY, its WM_COMMANDs); false for others.
  bool OnTrayMessage(platform::ui::message& m, platform::ui::LRESULT& result);
  // A right release over the caption: the tray menu where no icon is shown.
  bool OnCaptionRightClick(const platform::ui::pointer_event& e);
  // A double click on the caption: "sys_max"'s action; true consumes.
  bool OnCaptionDoubleClick(const platform::ui::pointer_event& e);
  // The compact window's drag (borderless flag set): true consumes.
  bool PreTranslateMessage(const platform::ui::pointer_event& e);
  // The balloon or, without an icon, a notification; texts already cut.
  void __balloon(const std::wstring& title, const std::wstring& text);

  // ---- toolkit events (main_frame_events.cpp) ------------------------------
  platform::ui::LRESULT OnDulibEvent(platform::ui::WPARAM control_word, platform::ui::LPARAM record);

  // Logs that a handler or an operation is not built yet; returns 0.
  static int not_yet(const char* name);

#define QEL_FRAME_HANDLER(name) int name(control source, std::intptr_t arg1, std::intptr_t arg2)
  // Window buttons, main tabs, content lists, search (main_frame_lists.cpp).
  QEL_FRAME_HANDLER(Onsys_min_BtnClick);
  QEL_FRAME_HANDLER(Onsys_max_Check);
  QEL_FRAME_HANDLER(Onsys_close_BtnClick);
  QEL_FRAME_HANDLER(Oncheckbox_jinchaituijian_Check);
  QEL_FRAME_HANDLER(Oncheckbox_shipingguanli_Check);
  QEL_FRAME_HANDLER(Oncheckbox_shangchuanzhongxin_Check);
  QEL_FRAME_HANDLER(Onjinrituijian_Check);
  QEL_FRAME_HANDLER(Onremenzhuanji_Check);
  QEL_FRAME_HANDLER(Onbutton_fanhui_BtnClick);
  QEL_FRAME_HANDLER(OnListItemPointerMove);  // rows 10 to 15
  QEL_FRAME_HANDLER(Onjinrituijian_layout_Resized);
  QEL_FRAME_HANDLER(Onjinrituijian_v_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onremenzhuanji_v_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onremenzhuanji_child_v_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onshiping_v_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onzhuanji_v_scrollbar_Scroll);
  QEL_FRAME_HANDLER(OnSearchZhuanjiChild_V_Scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onbutton_search_BtnClick);
  QEL_FRAME_HANDLER(Onshiping_BtnClick);
  QEL_FRAME_HANDLER(Onzhuanji_BtnClick);
  QEL_FRAME_HANDLER(Ondianshitai_BtnClick);
  QEL_FRAME_HANDLER(Onsearch_button_fanhui_BtnClick);
  QEL_FRAME_HANDLER(Onbottom_button_playfile_BtnClick);
  // The back button under the player leaves the player page (row 133).
  QEL_FRAME_HANDLER(Onbutton_bofangqi_fanhui_BtnClick);
  QEL_FRAME_HANDLER(Onbtn_login_BtnClick);
  QEL_FRAME_HANDLER(Onbtn_shezhi_BtnClick);
  QEL_FRAME_HANDLER(Onno_net_video_btn_BtnClick);
  QEL_FRAME_HANDLER(Onno_net_album_btn_BtnClick);
  QEL_FRAME_HANDLER(Onno_net_album_video_btn_BtnClick);

  // List boxes of the transfer and my-videos lists (main_frame_transfers.cpp).
  QEL_FRAME_HANDLER(OnListBoxPointerEnter);  // rows 16 to 24
  QEL_FRAME_HANDLER(Onyifabu_listboxex_scrollbar_Scroll);

  // Download centre, and the rows shared by both centres: the item chosen in a
  // transfer list, a row's check box and its delete button
  // (main_frame_download_centre.cpp).
 public:
  // Both pages' buttons switch by one table (transfer_selection.h): one
  // button's look (enabled state, image style, its redraw posted), and a
  // page's start, pause and delete buttons for a selection class (class 0
  // also clears the page's select-all box). UI thread.
  void SetButtonLook(control button, const std::wstring& style, bool enabled);
  void SetTransferButtons(control start, control pause, control remove, control select_all, int selection_class);
  // The download page's start or pause button: the action, then the buttons.
  void StartOrPauseDownloads(bool start);
  // The records of a transfer list's checked rows, in list order: the
  // downloading records for "xiazaizhong_listboxex", the downloaded ones for
  // "yixiazai_listboxex", the upload records for the two upload lists. A
  // row without a record is left out. UI thread.
  download_records DownloadSelection(control list) const;
  upload_records UploadSelection(control list) const;
  // The select-all box of a transfer list; null for another list.
  control SelectAllBoxOf(control list) const;
  // The download lists of the signed-in user, loaded once per sign-in (a
  // record already listed is not listed twice).
  void ReloadDownloadLists();
  // The checked rows of the running list started (each waits, state 1,
  // until the engine reports it running), paused, deleted (with their tasks
  // and part files); the checked finished downloads forgotten (their files
  // stay). Nothing checked: "请选择操作的项".
  void StartDownloads();
  void PauseDownloads();
  void DeleteDownloads();
  void DeleteDownloaded();
  // One row's download ended (running) or forgotten (finished), after a
  // confirmation.
  void DeleteDownloadRow(const std::wstring& id, bool finished);
  // The download page's buttons after the checked rows of its two lists.
  void UpdateDownloadButtons();
  void UpdateDownloadedButtons();
  // Sign-out: running downloads paused in the engine, both lists and the
  // download records emptied, so the next sign-in loads them again.
  void ClearDownloadLists();
  // The user whose download lists are loaded; empty when none are.
  const std::wstring& download_lists_owner() const { return download_lists_owner_; }
 protected:
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_checkbox_Check);
  QEL_FRAME_HANDLER(Onshangchuanzhong_shanchu_BtnClick);
  QEL_FRAME_HANDLER(OnTransferItemChosen);  // rows 66 to 69
  QEL_FRAME_HANDLER(Ontab_wodexiazai_xiazaizhong_child_TabSelected);
  QEL_FRAME_HANDLER(Onxiazaizhong_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onxiazaizhong_zhanting_BtnClick);
  QEL_FRAME_HANDLER(Onxiazaizhong_kaishi_BtnClick);
  QEL_FRAME_HANDLER(Onxiazaizhong_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onxiazaizhong_tianjia_BtnClick);
  QEL_FRAME_HANDLER(Onxiazaizhong_listboxex_ItemChosen);  // row 99, never reached
  QEL_FRAME_HANDLER(Onxiazaizhong_listboxex_checkbox_Check);
  QEL_FRAME_HANDLER(Ontab_wodexiazai_yixiazai_child_TabSelected);
  QEL_FRAME_HANDLER(Onyixiazai_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onyixiazai_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onyixiazai_tianjia_BtnClick);
  QEL_FRAME_HANDLER(Onyixiazai_listboxex_ItemChosen);  // row 105, never reached
  QEL_FRAME_HANDLER(Onyixiazai_listboxex_ItemActivated);
  // The buttons of a transfer list after its checked rows.
  void UpdateListButtons(control list);
  // Runs a controller call whose failure the user must hear of: false when
  // it threw (logged, and the error's message shown in the prompt dialog).
  bool ControllerDid(const char* where, const std::function<void()>& call);
  // The item of a transfer list shown chosen; whose download lists are loaded.
  control transfer_chosen_;
  std::wstring download_lists_owner_;

  // Upload centre (main_frame_upload_centre.cpp). The upload records and
  // rows change on the UI thread; rows are added and removed under
  // upload_list_lock, never while a prompt is open.
 public:
  // A running row (state 1, "0KB/s", the file's size) and a record per
  // entry of the editor, in key order; then one add_tasks of them all. Each
  // upload reads the file as chosen (Info::local_path). Signed out, nothing
  // is added (row 58 asks for the sign-in first).
  void AddUploads(const VideoEdit::entry_map& entries);
  // The checked running rows that are paused or waiting, started; each shows
  // state 1 (queued, or started and not yet reported running), which a pause
  // stops.
  void StartUploads();
  // The checked running rows that run, wait or show paused, paused at once
  // (state 3) and stopped (a stopped task is left alone).
  void PauseUploads();
  // The checked rows of the running (false) or finished (true) list, after
  // "确定要删除吗？": rows, tasks or upload.xml entries, and records go.
  void DeleteUploads(bool finished);
  // The user's running and finished uploads, once per sign-in: rows and
  // records replace what the lists held.
  void ReloadUploadLists();
  // The upload centre's buttons after the checked rows of its two lists.
  void UpdateUploadButtons();
  void UpdateUploadedButtons();
  // One row's upload ended (running) or forgotten (finished), after a confirmation.
  void DeleteUploadRow(const std::wstring& id, bool finished);
  VideoEdit& upload_editor() { return video_edit_; }
  // Whether ReloadUploadLists loaded the lists of the present sign-in.
  bool upload_lists_loaded() const { return upload_lists_loaded_; }
  // Empties both upload lists and the records; the next ReloadUploadLists
  // loads again (sign-out).
  void ClearUploadLists();

 protected:
  // The records of these ids leave the upload records.
  void ForgetUploadRecords(const std::vector<qel::view::meta>& gone);
  // The uploads leave the controller (their tasks ended, or their entries
  // taken out of upload.xml when finished), then their rows of the list and
  // their records; a list file that cannot be written keeps all of them.
  void RemoveUploads(control list, const std::vector<qel::view::meta>& gone, bool finished);
  VideoEdit video_edit_{this};
  bool upload_lists_loaded_ = false;
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick);
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_zhanting_BtnClick);
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_kaishi_BtnClick);
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onshangchuanzhongxin_chakan_BtnClick);
  QEL_FRAME_HANDLER(Onyishangchuan_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onyishangchuan_shanchu_BtnClick);

  // Item buttons, my videos, play list, player bar, messages
  // (main_frame_my_videos.cpp).
  QEL_FRAME_HANDLER(Onjinrituijian_buton_loaddown_BtnClick);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_file_BtnClick);
  QEL_FRAME_HANDLER(Onremenzhuanji_buton_file_BtnClick);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_play_BtnClick);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_back_BtnClick);
  QEL_FRAME_HANDLER(Onjinrituijian_filename_TextClick);
  QEL_FRAME_HANDLER(Onremenzhuanji_filename_TextClick);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_back_PointerMove);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_back_PointerLeave);
  QEL_FRAME_HANDLER(Onyifabu_buton_file_PointerMove);
  QEL_FRAME_HANDLER(Onyifabu_buton_file_PointerLeave);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_play_PointerMove);
  QEL_FRAME_HANDLER(Onjinrituijian_buton_loaddown_PointerMove);
  QEL_FRAME_HANDLER(Onvoice_button_PointerEnter);
  QEL_FRAME_HANDLER(Onvoice_button_PointerLeave);
  QEL_FRAME_HANDLER(Onvoice_slider_PointerEnter);
  QEL_FRAME_HANDLER(Onvoice_slider_PointerLeave);
  QEL_FRAME_HANDLER(Onedit_search_obj_TextClick);
  QEL_FRAME_HANDLER(Ontab_wodeshiping_TabSelected);
  QEL_FRAME_HANDLER(Ontab_bofangliebiao_TabSelected);
  QEL_FRAME_HANDLER(Ontab_shangchuanzhongxin_TabSelected);
  QEL_FRAME_HANDLER(Ontab_wodezhuanji_TabSelected);
  QEL_FRAME_HANDLER(Ontab_wodexiazai_TabSelected);
  QEL_FRAME_HANDLER(Ontab_bendizhuanma_TabSelected);
  QEL_FRAME_HANDLER(Ontab_wodexiaoxi_TabSelected);
  QEL_FRAME_HANDLER(Onwodeshiping_yifabu_TabSelected);
  QEL_FRAME_HANDLER(Onwodeshiping_chulizhong_TabSelected);
  QEL_FRAME_HANDLER(Onwodeshiping_fabushibei_TabSelected);
  QEL_FRAME_HANDLER(Onwodeshiping_quanxuan_Check);
  QEL_FRAME_HANDLER(Onwodeshiping_piliangshanchu_BtnClick);
  QEL_FRAME_HANDLER(Onwodeshiping_jiaruzhuanji_BtnClick);
  QEL_FRAME_HANDLER(Onyifabu_listboxex_ItemChosen);
  QEL_FRAME_HANDLER(Onyifabu_bianji_BtnClick);
  QEL_FRAME_HANDLER(Onyifabu_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onyifabu_buton_file_BtnClick);
  QEL_FRAME_HANDLER(Onfabushibei_chongxinshangchuan_BtnClick);
  QEL_FRAME_HANDLER(Onchulizhong_listboxex_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onfabushibei_listboxex_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onbofangliebiao_shunxubofang_BtnClick);
  QEL_FRAME_HANDLER(Onbofangliebiao_daoxubofang_BtnClick);
  QEL_FRAME_HANDLER(Onbofangliebiao_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onbofangliebiao_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onbofangliebiao_shouchang_BtnClick);
  QEL_FRAME_HANDLER(Onbofangliebiao_jiaruzhuanji_BtnClick);
  QEL_FRAME_HANDLER(Onbofangliebiao_listboxex_ItemChosen);
  QEL_FRAME_HANDLER(Onjingchaituijain_right_button_BtnClick);
  QEL_FRAME_HANDLER(Onplay_button_Check);
  QEL_FRAME_HANDLER(Onvoice_button_BtnClick);
  QEL_FRAME_HANDLER(Onvoice_slider_SliderMoved);
  QEL_FRAME_HANDLER(Onwodexiaoxi_pinglun_TabSelected);
  QEL_FRAME_HANDLER(Onwodexiaoxi_xitongxiaoxi_TabSelected);
  QEL_FRAME_HANDLER(Onimpnode_template_Toggle);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_quanxuan_checkbox_Check);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_shanchu_BtnClick);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_unread_BtnClick);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_count_BtnClick);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_listboxex_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onxitongxiaoxi_unread_listboxex_scrollbar_Scroll);
  QEL_FRAME_HANDLER(Onwodexiaoxi_listboxex_scrollbar_Scroll);
  QEL_FRAME_HANDLER(OnHtmlViewObj_test_BtnClick);

  // ---- my videos, sign-in changes (main_frame_my_videos.cpp), item buttons
  // and player bar (main_frame_items.cpp), messages page
  // (main_frame_messages.cpp) ------------------------------------------------
 public:
  // Empties the my-videos list of that kind (8 published, 9 processing, 10
  // rejected) and asks for its first page again.
  void QueryMyVideos(int kind);
  // Deletes the checked published videos once the user confirmed.
  void DeleteMyVideos();
  // Opens the comment page over "HtmlViewObj" (made on first use) and
  // empties the system messages.
  void ShowMessagesPage();
  // The user's comments from page 1 on a freshly loaded comment page.
  void StartComments();
  // "btn_login"'s look for a signed-in user or nobody; 0 without the button.
  int SetLoginButtonLook(bool signed_in);
  // "albumvideo_reload_lay"'s state, written and redrawn only on a change.
  void set_reload_state(int value);
  CMyVideoEditDlg& my_video_editor() { return my_video_edit_; }
  // Each my-videos list's loading hint while its page is under way.
  void ShowMyVideosHints();
  // Rows 90 to 92: the list of that kind (8, 9, 10) scrolled by action.
  int PageMyVideos(int kind, std::intptr_t action);

 protected:
  // The kind of the list an item's control is in: 157 to 160 for videos,
  // 161 and 162 for albums; 0 when none.
  int ItemKind(control c) const;
  // Plays the video item that holds the control (title in the play bar,
  // debug line of its kind, playItem with the page of its kind).
  int PlayVideoItem(control c);
  // Shows or takes away the hover looks of the item that holds c, as the
  // pointer is over it or has left it.
  void HoverItem(control c, bool over);
  // Whether the pointer is inside the control's rectangle.
  bool PointerOver(control c) const;
  // A yes/no question in the prompt dialog; true for OK.
  bool Confirm(const std::wstring& text);

  CMyVideoEditDlg my_video_edit_;
  control my_video_chosen_;  // the published item shown chosen
  bool comment_page_made_ = false;
  // The item showing the hover looks, and the looks its controls had.
  control hovered_item_;
  std::vector<std::pair<control, std::wstring>> hover_saved_;

  // Row 129: nothing is specified for it (main_frame_events.cpp).
  QEL_FRAME_HANDLER(Onxitongxiaoxi_unread_listboxex_ItemChosen);
#undef QEL_FRAME_HANDLER

  // ---- the settings dialogs (main_frame_settings.cpp) ----------------------
 public:
  // The player's "shutdownByTime": a new system settings dialog, modal.
  void ShowSettingsForPlayer();
  // The settings drop-down (CSheZhi) at the pointer, given the settings
  // controller; its settings entry runs the drop-down's own CXitongShezhi,
  // its confirmed exit leaves through ExitClient.
  void ShowSettingsMenu();
  CSheZhi& settings_menu() { return settings_menu_; }

  // ---- protocol links (main_frame_links.cpp) -------------------------------
  // A text holding a protocol link (from a second copy or the command line):
  // adds the download of its video, after a sign-in when nobody is signed
  // in (while the sign-in dialog is open already, the link waits for it).
  // 1 when the text held a link, 0 otherwise.
  int OnCopyData(const std::wstring& text);
  // True when a downloading or downloaded record has exactly this id.
  bool IsDownloadListed(const std::wstring& video_id) const;

 protected:
  // The settings controller handed to the scheduled-shutdown dialog.
  void GiveShutoffSettings();

  // The dialogs the frame holds, made without a window; each window is made
  // when the dialog runs.
  CSheZhi settings_menu_;
  CXitongShezhi settings_menu_dialog_;  // the drop-down's own settings dialog
  CXitongShezhi settings_dialog_;
  CMiniShutoff shutoff_dialog_;
  CAboutDlg about_dialog_;
  // True while the "already downloaded" prompt of a link is open.
  bool listed_prompt_open_ = false;
  // The videos of links that came while the sign-in dialog was open.
  std::vector<std::wstring> links_awaiting_sign_in_;

  static const qel::event_row<CMainFrame> events[];

  // ---- members, in the order they are made --------------------------------
  qel::frame_parts parts_;
  // The player window (hosted by "player_obj") and its movie host.
  std::unique_ptr<platform::web::web_view> player_window_;
  std::unique_ptr<platform::movie::movie_host> movie_host_;
  // The comment page, made and shown over "HtmlViewObj" when the messages
  // page opens.
  std::unique_ptr<CCommentHtmlView> comment_view_;
  bound_controls ctl;
  // Status line: the transfer rates shown beside the running counts.
  std::wstring download_rate_ = L"0kb/s";
  std::wstring upload_rate_ = L"0kb/s";
  // Running transfers without a progress report (under the list locks); the
  // quiet timer shows each at 0kb/s, in its row and the status line.
  qel::quiet_transfers quiet_downloads_;
  qel::quiet_transfers quiet_uploads_;

  std::shared_ptr<qel::frame_view> search_view_;
  std::shared_ptr<qel::frame_view> upload_view_;
  std::shared_ptr<qel::frame_view> hot_album_view_;
  std::shared_ptr<qel::frame_view> my_videos_view_;
  std::shared_ptr<qel::frame_view> newest_view_;
  std::shared_ptr<qel::frame_view> download_view_;
  std::shared_ptr<qel::frame_view> my_message_view_;

  std::shared_ptr<qel::search_controler> search_ctrl_;
  std::shared_ptr<qel::download_controler> downloads_;
  std::shared_ptr<qel::newest_recommand_controler> newest_ctrl_;
  std::shared_ptr<qel::player_controler> player_ctrl_;
  std::shared_ptr<qel::user> user_;
  std::shared_ptr<qel::hot_album_controler> hot_album_ctrl_;    // the hot-album page
  std::shared_ptr<qel::hot_album_controler> found_album_ctrl_;  // albums found by a search
  std::shared_ptr<qel::upload_controler> uploads_;
  std::shared_ptr<qel::my_videos_controler> my_videos_;
  std::shared_ptr<qel::my_message_controler> my_messages_;
  std::shared_ptr<qel::common_controler> common_;
  std::shared_ptr<qel::config_controler> config_;
  std::shared_ptr<qel::shutdown_controler> shutdown_;
  std::shared_ptr<qel::server> server_;
  std::shared_ptr<qel::volume_bar> volume_;

  qel::player player_;
  platform::desktop::screen_saver screen_saver_;

  // Transfer records (see the lock notes above) and the running numbers.
  download_records downloading_records_;
  download_records downloaded_records_;
  upload_records uploads_records_;
  std::recursive_mutex own_download_view_lock_;
  std::recursive_mutex own_upload_view_lock_;
  std::atomic<int> clone_number_{0};
  std::atomic<int> image_number_{0};

  bool full_screen_ = false;
  bool border_hidden_ = false;
  // The content lists: the search box and its hint, the result counts and
  // tab, the player page (main_frame_lists.cpp, main_frame_search.cpp).
  std::unique_ptr<platform::ui::rich_edit> search_box_;
  bool search_hint_ = false;
  std::atomic<int> search_tab_{0};  // read by the request thread's items too
  std::atomic<int> video_results_{0};
  std::atomic<int> album_results_{0};
  std::atomic<int> channel_results_{0};
  bool player_page_ = false;
  // The start page shows today's picks (else the hot albums; set on the UI
  // thread, read by the request thread's items too).
  std::atomic<bool> picks_shown_{true};
  // The frame before full screen, for the way back.
  platform::ui::rect full_screen_from_;
  // The skin window follows the frame's size once the start page sized the
  // frame, except while it has been given a size the frame is still to take.
  bool skin_follows_frame_ = false;
  bool skin_ahead_ = false;
  bool player_window_created_ = false;
  bool screen_saver_was_active_ = false;
  // The flag playItem tests while a video is being started.
  bool playing_item_ = false;
  int last_event_row_ = 0;
  // The caption drag: pressed in the caption, moved since, last position.
  bool caption_pressed_ = false;
  bool caption_moved_ = false;
  platform::ui::point drag_from_;

  // ---- tray, playing, leaving, sign-in -------------------------------------
  CLogin login_{this};
  CAddBroadcastAdr add_download_{this};
  bool tray_shown_ = false;
  std::atomic<bool> leaving_{false};  // read by the listener of later copies too
  bool signed_in_ = false;
  bool play_bar_shown_ = false;
  // The plays asked for so far, and the one whose first "run" is awaited
  // (0: none) with the time of its click, for the figures.
  int plays_ = 0;
  int timed_play_ = 0;
  std::int64_t timed_play_clicked_ms_ = 0;
  // The compact window's drag: pressed above the play bar, moved since.
  bool compact_pressed_ = false;
  bool compact_moved_ = false;
  platform::ui::point compact_from_;
};

// The definition of a row handler that is not built yet: a logged no-op
// returning 0. The file that builds the handler replaces its line.
#define QEL_FRAME_NOT_YET(name) \
  int CMainFrame::name(control, std::intptr_t, std::intptr_t) { return not_yet(#name); }
