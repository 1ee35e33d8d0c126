// CMainFrame's transfer records: the downloading, downloaded and upload
// records beside the controllers' task lists, their look-up by id and their
// stages. UI thread (the views post every call that reaches them).
#include "client/records/transfer_records.h"
#include "client/ui/frame/main_frame.h"

#include <algorithm>

namespace {

// The first record whose id equals id exactly; null when none.
template <class Records>
typename Records::value_type::element_type* find_record(const Records& records, const std::wstring& id) {
  const auto at = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r && r->id == id; });
  return at == records.end() ? nullptr : at->get();
}

}  // namespace

qel::view::down_video* CMainFrame::FindDownloadingRecord(const std::wstring& id) const {
  return find_record(downloading_records_, id);
}

qel::view::down_video* CMainFrame::FindDownloadedRecord(const std::wstring& id) const {
  return find_record(downloaded_records_, id);
}

qel::view::meta* CMainFrame::FindUploadRecord(const std::wstring& id) const { return find_record(uploads_records_, id); }

// State 0 moves the record from the downloading to the downloaded records,
// as a copy held by a new pointer. A running row still named by the id (its
// finish not yet handled) is given the copy, so no row keeps the address of
// the record that goes.
void CMainFrame::SetDownloadState(const std::wstring& id, int state) {
  const auto at = std::find_if(downloading_records_.begin(), downloading_records_.end(),
                               [&](const auto& r) { return r && r->id == id; });
  if (at == downloading_records_.end()) return;
  (*at)->state = state;
  if (state != 0) return;
  auto moved = std::make_shared<qel::view::down_video>(**at);
  downloaded_records_.push_back(moved);
  downloading_records_.erase(at);
  std::lock_guard<std::recursive_mutex> hold(download_list_lock);
  if (const control row = FindRow(ctl.xiazaizhong_listboxex, id))
    row.set_data(reinterpret_cast<std::uintptr_t>(moved.get()));
}

void CMainFrame::SetUploadState(const std::wstring& id, int state) {
  if (qel::view::meta* record = FindUploadRecord(id)) record->status = state;
}
