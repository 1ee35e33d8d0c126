// CMainFrame's renderers of the transfer lists, the my-videos lists, the
// user panel and the status line. The rows are clones of each list's item
// template (its first child); the renderers walk a row's children in the
// order of the templates in main_frame.xrc:
//   running download: state, title, size, speed, remaining, folder or file,
//                     quality, check box, delete button;
//   finished download: title, icon, size, quality, format, file (the
//                     download view writes them), check box, delete button;
//   running upload:   state, title, size, speed, remaining, check box,
//                     delete button;
//   finished upload:  title, icon, size, file (the upload view writes them),
//                     check box, delete button;
//   published video:  picture, check box, title, published, plays,
//                     comments, description, edit and delete buttons;
//   pending/rejected: picture, title, published, description (a rejected
//                     video's template adds its re-upload button).
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/ui/app_skin.h"
#include "client/ui/frame/list_items.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/frame/status_line.h"
#include "client/ui/views/row_texts.h"
#include "client/ui/views/transfer_views.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

using platform::skin::control;

namespace {

// Walks an item's children in order; a missing child gives null handles,
// whose operations do nothing.
class children {
 public:
  explicit children(control item) : next_(item.first_child()) {}
  control next() {
    const control now = next_;
    next_ = next_.next_sibling();
    return now;
  }
  // Text and tip, each only when the text is not empty (an empty text leaves
  // the child as it is).
  void text(const std::wstring& value, bool tip = false) {
    const control c = next();
    if (value.empty()) return;
    c.set_text(value);
    if (tip) c.set_tip(value);
  }

 private:
  control next_;
};

// The my-videos lists' picture: a new image resource of the file, shown in
// the control's own size. A file the skin cannot read keeps the picture.
void show_picture(CMainFrame& frame, control picture, const std::wstring& prefix, const std::wstring& file) {
  if (file.empty() || !picture) return;
  const std::wstring name = frame.NextImageName(prefix);
  if (!platform::skin::add_image(qel::app_skin(), name, file)) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::warning)
        << "CMainFrame::show_picture--->" << qel::wide_to_utf8(file) << " cannot be shown";
    return;
  }
  picture.show_image(name, 0, 0);
}

}  // namespace

// ---- rows ------------------------------------------------------------------

control CMainFrame::FindRow(control list, const std::wstring& id) {
  if (!list || id.empty()) return control();
  auto hold = list.lock();
  const control first = list.first_child();
  for (control row = first.next_sibling(); row; row = row.next_sibling())
    if (boost::algorithm::iequals(row.name(), id)) return row;
  return control();
}

int CMainFrame::RemoveRow(control list, const std::wstring& key) {
  const control row = FindRow(list, key);
  if (!row || !platform::skin::Plugin_Delete(row)) return 0;
  RelayoutRows(list);
  platform::skin::Plugin_Redraw(list, 1);
  return 1;
}

void CMainFrame::RelayoutRows(control list) { platform::skin::fit_scrollbar(list); }

int CMainFrame::RemoveRowByKey(const std::wstring& list_name, const std::wstring& key) {
  const control list = platform::skin::GetPluginByName(handle(), list_name.c_str());
  std::unique_lock<std::recursive_mutex> hold;
  if (list == ctl.leak_listboxex || list == ctl.yishangchuan_listboxex)
    hold = std::unique_lock<std::recursive_mutex>(upload_list_lock);
  else if (list == ctl.xiazaizhong_listboxex || list == ctl.yixiazai_listboxex)
    hold = std::unique_lock<std::recursive_mutex>(download_list_lock);
  const int removed = RemoveRow(list, key);
  // The published videos' select-all box follows the list: a deletion
  // posts its removals after the batch delete's handler has run.
  if (removed && list == ctl.yifabu_listboxex && qel::list_items::items(list).empty())
    qel::list_items::set_check(ctl.wodeshiping_quanxuan, 0);
  return removed;
}

const wchar_t* CMainFrame::StateLook(int state) {
  switch (state) {
    case 1: return L"state_wait";
    case 2: return L"state_upload";
    case 3: return L"state_pause";
    case 4: return L"state_fail";
    default: return nullptr;
  }
}

// ---- running transfers -----------------------------------------------------

namespace {

// A failed transfer's reason as the tip of its row, of the state mark and of
// the size ("unknown"): where the pointer rests on a failed row. Rows of
// both lists begin with state, title, size.
void show_reason(control item, const qel::task_row& row) {
  if (row.reason.empty()) return;
  const control state = item.first_child();
  for (const control c : {item, state, state.next_sibling().next_sibling()}) c.set_tip(row.reason);
}

// The texts of a running row after its state mark; an empty text leaves its
// child.
void write_download(control item, const qel::task_row& row) {
  auto skin = item.lock();
  children c(item);
  if (const wchar_t* look = CMainFrame::StateLook(row.state)) c.next().set_style(look);
  else c.next();
  c.text(row.title, true);
  c.text(row.size);
  c.text(row.speed);
  c.text(row.remaining, true);
  c.text(row.file_name, true);
  c.text(qel::row_quality_text(row.quality));
  show_reason(item, row);
}

void write_upload(control item, const qel::task_row& row) {
  auto skin = item.lock();
  children c(item);
  if (const wchar_t* look = CMainFrame::StateLook(row.state)) c.next().set_style(look);
  else c.next();
  c.text(row.title.empty() ? row.file_name : row.title, true);
  c.text(row.size);
  c.text(row.speed, true);
  c.text(row.remaining, true);
  show_reason(item, row);
}

// A new hidden row of the list, named by the id and holding the data; null
// when the list or its template is missing or the id is empty.
control clone_row(CMainFrame& frame, control list, const wchar_t* template_name, const qel::task_row& row) {
  if (!list || row.id.empty()) return control();
  const control templ = list.first_child();
  if (!templ) return control();
  const control item = platform::skin::Plugin_Clone(templ, list, template_name, frame.NextCloneNumber());
  if (!item) return control();
  item.set_name(row.id);
  item.set_data(row.data);
  return item;
}

}  // namespace

namespace {

// A progress row starts the transfer's quiet clock; a row that leaves the
// running state stops it; a quiet row (state 0) leaves it.
void follow(qel::quiet_transfers& quiet, const qel::task_row& row) {
  if (row.state == 2 && !row.speed.empty()) quiet.reported(row.id, qel::quiet_transfers::clock::now());
  else if (row.state != 0) quiet.forget(row.id);
}

}  // namespace

void CMainFrame::RenderDownloadRow(const qel::task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(download_list_lock);
  follow(quiet_downloads_, row);
  if (!row.speed.empty()) download_rate_ = row.speed;
  UpdateStatusText();
  const control list = ctl.xiazaizhong_listboxex;
  const control item = FindRow(list, row.id);
  if (!item) return;
  write_download(item, row);
  post(qel::UM_SHOW_LIST_ITEM, static_cast<platform::ui::WPARAM>(list.word()), std::make_unique<std::wstring>(row.id));
}

void CMainFrame::RenderUploadRow(const qel::task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
  follow(quiet_uploads_, row);
  if (!row.speed.empty()) upload_rate_ = row.speed;
  UpdateStatusText();
  const control list = ctl.leak_listboxex;
  const control item = FindRow(list, row.id);
  if (!item) return;
  write_upload(item, row);
  post(qel::UM_SHOW_LIST_ITEM, static_cast<platform::ui::WPARAM>(list.word()), std::make_unique<std::wstring>(row.id));
}

// A transfer quiet for the quiet period shows 0kb/s and no time left in its
// row and, as the last row rendered, 0kb/s in the status line; its next
// report shows its speed and time left again. A row that has gone is
// forgotten.
void CMainFrame::ShowQuietTransfers() {
  const auto now = qel::quiet_transfers::clock::now();
  qel::task_row row;
  row.speed = qel::row_speed_text(0);
  row.remaining = qel::row_no_time_left;
  {
    std::lock_guard<std::recursive_mutex> hold(download_list_lock);
    for (const std::wstring& id : quiet_downloads_.quiet(now)) {
      row.id = id;
      if (FindRow(ctl.xiazaizhong_listboxex, id)) RenderDownloadRow(row);
      else quiet_downloads_.forget(id);
    }
  }
  std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
  for (const std::wstring& id : quiet_uploads_.quiet(now)) {
    row.id = id;
    if (FindRow(ctl.leak_listboxex, id)) RenderUploadRow(row);
    else quiet_uploads_.forget(id);
  }
}

control CMainFrame::AddDownloadingRow(const qel::task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(download_list_lock);
  const control item = clone_row(*this, ctl.xiazaizhong_listboxex, L"xiazaizhong_listboxex_item_layout_", row);
  if (!item) return item;
  write_download(item, row);
  post(qel::UM_SHOW_LIST_ITEM_LOCKED, 0, static_cast<platform::ui::LPARAM>(item.word()));
  return item;
}

control CMainFrame::AddUploadingRow(const qel::task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
  const control item = clone_row(*this, ctl.leak_listboxex, L"listboxex_iteams_layout_", row);
  if (!item) return item;
  write_upload(item, row);
  post(qel::UM_SHOW_UPLOAD_ITEM, 0, static_cast<platform::ui::LPARAM>(item.word()));
  return item;
}

// The finished lists' rows are written by their views (show_row), which
// post their showing under the view lock.
control CMainFrame::AddDownloadedRow(const qel::task_row& row) {
  const control item = clone_row(*this, ctl.yixiazai_listboxex, L"yixiazai_listboxex_item_layout_", row);
  if (!item) return item;
  if (auto* view = dynamic_cast<qel::download_view*>(download_view_.get())) view->show_row(item, row);
  else post(qel::UM_SHOW_DOWNLOAD_ITEM, 0, static_cast<platform::ui::LPARAM>(item.word()));
  return item;
}

control CMainFrame::AddUploadedRow(const qel::task_row& row) {
  std::lock_guard<std::recursive_mutex> hold(upload_list_lock);
  const control item = clone_row(*this, ctl.yishangchuan_listboxex, L"yishangchuan_listboxex_item_layout_", row);
  if (!item) return item;
  if (auto* view = dynamic_cast<qel::upload_view*>(upload_view_.get())) view->show_row(item, row);
  else post(qel::UM_SHOW_UPLOAD_ITEM, 0, static_cast<platform::ui::LPARAM>(item.word()));
  return item;
}

// ---- my videos ---------------------------------------------------------------

namespace {

struct my_videos_list {
  control list;
  const wchar_t* template_name;
  const wchar_t* image_prefix;
  platform::ui::UINT message;
};

}  // namespace

// On the request thread, under the my-videos list lock: an item already
// shown (the picture fetched after the list) is updated in place.
static void show_my_video(CMainFrame& frame, const my_videos_list& where, const qel::my_video_row& row,
                          bool published) {
  std::lock_guard<std::recursive_mutex> hold(frame.my_videos_lock);
  const control tip = frame.controls().my_video_tip;
  if (tip) platform::skin::Plugin_SetVisible(tip, 0);
  if (!where.list || row.id.empty()) return;
  control item = CMainFrame::FindRow(where.list, row.id);
  const bool shown = static_cast<bool>(item);
  if (!shown) {
    const control templ = where.list.first_child();
    if (!templ) return;
    item = platform::skin::Plugin_Clone(templ, where.list, where.template_name, frame.NextCloneNumber());
    if (!item) return;
    item.set_name(row.id);
  }
  children c(item);
  show_picture(frame, c.next(), where.image_prefix, row.image);
  if (published) c.next();  // the check box
  c.text(row.title, true);
  c.text(row.published);
  if (published) {
    c.text(row.plays);
    c.text(row.comments);
  }
  c.text(row.description, true);
  if (shown) platform::skin::Plugin_Redraw(item, 1);
  else frame.post(where.message, 0, static_cast<platform::ui::LPARAM>(item.word()));
}

void CMainFrame::ShowPublishedVideo(const qel::my_video_row& row) {
  show_my_video(*this, {ctl.yifabu_listboxex, L"yifabu_listboxex_item_", L"YifabuResObj", qel::UM_SHOW_PUBLISHED_ITEM},
                row, true);
}

void CMainFrame::ShowPendingVideo(const qel::my_video_row& row) {
  show_my_video(*this,
                {ctl.chulizhong_listboxex, L"chulizhong_listboxex_item_", L"ChulizhongResObj", qel::UM_SHOW_PENDING_ITEM},
                row, false);
}

void CMainFrame::ShowRejectedVideo(const qel::my_video_row& row) {
  show_my_video(*this,
                {ctl.fabushibei_listboxex, L"fabushibei_listboxex_item_", L"ChulizhongResObj", qel::UM_SHOW_REJECTED_ITEM},
                row, false);
}

// ---- user panel and status line ---------------------------------------------

void CMainFrame::ShowUserPanel(const std::wstring& name, const std::wstring& picture) {
  const control name_label = platform::skin::GetPluginByName(handle(), L"name_maringcall");
  for (const control c : {ctl.btn_login, name_label}) {
    if (!c) continue;
    c.set_text(name);
    c.set_tip(name);
    post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(c.word()));
  }
  const control portrait = platform::skin::GetPluginByName(handle(), L"button_maringcall");
  show_picture(*this, portrait, L"UserInfoResObj", picture);
  if (portrait) post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(portrait.word()));
}

void CMainFrame::UpdateStatusText() {
  const control line = ctl.static_downloadnum;
  if (!line) return;
  // The whole text is the tip too: the line may be too narrow for both halves.
  const std::wstring text = qel::status_line_text(running_downloads, running_uploads, download_rate_, upload_rate_);
  line.set_text(text);
  line.set_tip(text);
  post(qel::UM_REDRAW_CONTROL, 0, static_cast<platform::ui::LPARAM>(line.word()));
}
