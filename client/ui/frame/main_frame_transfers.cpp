// CMainFrame's handlers of the messages the views and the frame's own
// renderers post (UM_SHOW_PUBLISHED_ITEM .. UM_UPLOAD_UPDATE), and the
// event-table rows of the transfer and my-videos list boxes. Each handler
// returns 0 when it did its work and 1 when it refused its input; a record
// or id posted with a message is freed with it on every path. A control
// handle that died before its message arrived does nothing.
#include "client/controllers/common_controler.h"
#include "client/core/ui_text.h"
#include "client/records/transfer_records.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/views/frame_messages.h"
#include "client/ui/views/transfer_views.h"

using platform::skin::control;
using platform::ui::LRESULT;


namespace {

const std::size_t download_completed = 48;  // "下载完成"
const std::size_t upload_completed = 52;    // "上传完成"

control control_of(platform::ui::LPARAM word) { return control::from_word(static_cast<std::uintptr_t>(word)); }

// Shows the control and redraws it (both only when it is alive); a row of a
// list takes its place among the shown rows.
void show_and_redraw(control c) {
  if (!c.alive()) return;
  platform::skin::Plugin_SetVisible(c, 1);
  if (const control list = c.owner_list()) CMainFrame::RelayoutRows(list);
  platform::skin::Plugin_Redraw(c, 1);
}

}  // namespace

std::recursive_mutex& CMainFrame::download_view_lock() {
  auto* view = dynamic_cast<qel::transfer_view*>(download_view_.get());
  return view ? view->view_lock() : own_download_view_lock_;
}

std::recursive_mutex& CMainFrame::upload_view_lock() {
  auto* view = dynamic_cast<qel::transfer_view*>(upload_view_.get());
  return view ? view->view_lock() : own_upload_view_lock_;
}

bool CMainFrame::OnPostedMessage(platform::ui::message& m, LRESULT& result) {
  const control lparam_control = control_of(m.lparam);
  switch (m.id) {
    case qel::UM_SHOW_PUBLISHED_ITEM:
      result = OnShowItemOfList(lparam_control, ctl.yifabu_listboxex);
      // A new row comes unticked: the select-all box no longer says all,
      // and a batch delete takes only the rows the user saw ticked.
      if (lparam_control.alive() && ctl.wodeshiping_quanxuan && ctl.wodeshiping_quanxuan.check())
        qel::list_items::set_check(ctl.wodeshiping_quanxuan, 0);
      return true;
    case qel::UM_SHOW_PENDING_ITEM:
      result = OnShowItemOfList(lparam_control, ctl.chulizhong_listboxex);
      return true;
    case qel::UM_SHOW_REJECTED_ITEM:
      result = OnShowItemOfList(lparam_control, ctl.fabushibei_listboxex);
      return true;
    case qel::UM_REDRAW_CONTROL:
    case qel::UM_REDRAW_CONTROL_2:
      if (lparam_control.alive()) platform::skin::Plugin_Redraw(lparam_control, 1);
      result = 0;
      return true;
    case qel::UM_RESET_CONTROL:
      if (lparam_control.alive()) {
        lparam_control.relayout();
        platform::skin::Plugin_Redraw(lparam_control, 1);
      }
      result = 0;
      return true;
    case qel::UM_SHOW_LIST_ITEM:
      result = OnShowListItem(control_of(static_cast<platform::ui::LPARAM>(m.wparam)), m.take<std::wstring>());
      return true;
    case qel::UM_SHOW_DOWNLOAD_ITEM:
      result = OnShowUnderLock(lparam_control, &download_view_lock());
      return true;
    case qel::UM_SHOW_UPLOAD_ITEM:
      result = OnShowUnderLock(lparam_control, &upload_view_lock());
      return true;
    case qel::UM_SHOW_LIST_ITEM_LOCKED:
      result = OnShowUnderLock(lparam_control, &download_list_lock);
      return true;
    case qel::UM_DOWNLOAD_ROW:
      result = OnDownloadFinished(m.take<qel::task_row>());
      return true;
    case qel::UM_UPLOAD_ROW:
      result = OnUploadFinished(m.take<qel::task_row>());
      return true;
    case qel::UM_DOWNLOAD_UPDATE:
    case qel::UM_UPLOAD_UPDATE: {
      auto row = m.take<qel::task_row>();
      if (!row) {
        result = 1;
        return true;
      }
      if (m.id == qel::UM_DOWNLOAD_UPDATE) RenderDownloadRow(*row);
      else RenderUploadRow(*row);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

// A my-videos item: shown, and its whole list redrawn.
LRESULT CMainFrame::OnShowItemOfList(control item, control list) {
  if (!item.alive()) return 0;
  platform::skin::Plugin_SetVisible(item, 1);
  if (!list) return 0;
  RelayoutRows(list);
  platform::skin::Plugin_Redraw(list, 1);
  return 0;
}

LRESULT CMainFrame::OnShowUnderLock(control item, std::recursive_mutex* lock) {
  std::lock_guard<std::recursive_mutex> hold(*lock);
  show_and_redraw(item);
  return 0;
}

// Redraws the row of the id in the running downloads or uploads; other
// lists are not the renderers' and are refused.
LRESULT CMainFrame::OnShowListItem(control list, std::unique_ptr<std::wstring> id) {
  if (!list) return 1;
  std::recursive_mutex* lock = nullptr;
  if (list == ctl.leak_listboxex) lock = &upload_list_lock;
  else if (list == ctl.xiazaizhong_listboxex) lock = &download_list_lock;
  if (!lock) return 1;
  std::lock_guard<std::recursive_mutex> hold(*lock);
  if (!id || id->empty()) return 0;
  if (const control row = FindRow(list, *id)) platform::skin::Plugin_Redraw(row, 1);
  return 0;
}

// A finished download: its running row goes; when there was one, the record
// moves to the downloaded records and a finished row is added, with the
// notice when the settings ask for it. A row the user deleted meanwhile adds
// nothing.
LRESULT CMainFrame::OnDownloadFinished(std::unique_ptr<qel::task_row> row) {
  if (!row) return 0;
  {
    std::lock_guard<std::recursive_mutex> hold(download_list_lock);
    if (!RemoveRow(ctl.xiazaizhong_listboxex, row->id)) return 0;
  }
  std::lock_guard<std::recursive_mutex> hold(download_view_lock());
  row->state = 0;
  SetDownloadState(row->id, 0);
  qel::view::down_video* record = FindDownloadedRecord(row->id);
  row->data = reinterpret_cast<std::uintptr_t>(record);
  if (!record) return 0;
  AddDownloadedRow(*row);
  if (common_ && common_->prompt()) ShowBalloon(qel::ui_text[download_completed], row->title);
  UpdateDownloadButtons();
  UpdateDownloadedButtons();
  return 0;
}

// A finished upload: its running row goes; when there was one and its record
// is known, a finished row is added and the record's stage becomes 0. The
// page's buttons follow the rows left.
LRESULT CMainFrame::OnUploadFinished(std::unique_ptr<qel::task_row> row) {
  if (!row) return 0;
  std::lock_guard<std::recursive_mutex> hold_list(upload_list_lock);
  if (!RemoveRow(ctl.leak_listboxex, row->id)) return 0;
  std::lock_guard<std::recursive_mutex> hold_view(upload_view_lock());
  if (qel::view::meta* record = FindUploadRecord(row->id)) {
    row->data = reinterpret_cast<std::uintptr_t>(record);
    row->state = 0;
    AddUploadedRow(*row);
    SetUploadState(row->id, 0);
    if (common_ && common_->prompt()) ShowBalloon(qel::ui_text[upload_completed], row->title);
  }
  UpdateUploadButtons();
  UpdateUploadedButtons();
  return 0;
}

// Rows 16 to 24: the pointer over a list box gives the focus to its scroll
// bar. The wheel turns the list under the pointer whatever has the focus
// (platform::skin::wheel), so a content list turns after a list box.
int CMainFrame::OnListBoxPointerEnter(control source, std::intptr_t, std::intptr_t) {
  if (!source) return 0;
  std::wstring bar_name = source.props().scrollbar;
  if (bar_name.empty()) bar_name = source.name() + L"_scrollbar";
  if (const control bar = platform::skin::GetPluginByName(handle(), bar_name.c_str()))
    platform::skin::SetFocusPlugin(handle(), bar);
  return 0;
}
