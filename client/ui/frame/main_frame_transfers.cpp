// CMainFrame's transfer lists, my-videos rows and the status line: the
// handlers of the views' posted messages and the operations the views call.
// Not built yet: each is a logged no-op; the posted transfer rows reach
// RenderDownloadRow and RenderUploadRow.
#include "client/ui/frame/main_frame.h"

#include "client/ui/views/frame_messages.h"

using platform::skin::control;

void CMainFrame::ShowUserPanel(const std::wstring&, const std::wstring&) { not_yet("ShowUserPanel"); }
void CMainFrame::ShowPublishedVideo(const qel::my_video_row&) { not_yet("ShowPublishedVideo"); }
void CMainFrame::ShowPendingVideo(const qel::my_video_row&) { not_yet("ShowPendingVideo"); }
void CMainFrame::ShowRejectedVideo(const qel::my_video_row&) { not_yet("ShowRejectedVideo"); }
void CMainFrame::RenderDownloadRow(const qel::task_row&) { not_yet("RenderDownloadRow"); }
void CMainFrame::RenderUploadRow(const qel::task_row&) { not_yet("RenderUploadRow"); }
void CMainFrame::SetDownloadState(const std::wstring&, int) { not_yet("SetDownloadState"); }
void CMainFrame::SetUploadState(const std::wstring&, int) { not_yet("SetUploadState"); }
void CMainFrame::UpdateStatusText() { not_yet("UpdateStatusText"); }
void CMainFrame::RemoveRowByKey(const std::wstring&, const std::wstring&) { not_yet("RemoveRowByKey"); }
void CMainFrame::AddDownloadingRow(const qel::task_row&) { not_yet("AddDownloadingRow"); }

bool CMainFrame::OnPostedMessage(platform::ui::message& m, platform::ui::LRESULT& result) {
  switch (m.id) {
    case qel::UM_DOWNLOAD_UPDATE:
    case qel::UM_UPLOAD_UPDATE: {
      // The row is the handler's: it goes with the message either way.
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

QEL_FRAME_NOT_YET(OnListBoxPointerEnter)
