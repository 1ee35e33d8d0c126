// CMainFrame's upload centre: choosing files to upload, the buttons and
// select-all boxes of its two lists. Not built yet: each is a logged no-op.
#include "client/ui/frame/main_frame.h"

using platform::skin::control;

void CMainFrame::ReloadUploadLists() { not_yet("ReloadUploadLists"); }
void CMainFrame::PauseUploads() { not_yet("PauseUploads"); }
void CMainFrame::UpdateUploadButtons() { not_yet("UpdateUploadButtons"); }
void CMainFrame::UpdateUploadedButtons() { not_yet("UpdateUploadedButtons"); }
void CMainFrame::DeleteUploadRow(const std::wstring&, bool) { not_yet("DeleteUploadRow"); }

QEL_FRAME_NOT_YET(Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_zhanting_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_kaishi_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_shanchu_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_chakan_BtnClick)
QEL_FRAME_NOT_YET(Onyishangchuan_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onyishangchuan_shanchu_BtnClick)
