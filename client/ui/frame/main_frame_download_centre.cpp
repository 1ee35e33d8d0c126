// CMainFrame's download centre: the buttons, select-all boxes and tabs of the
// my-downloads page; and the rows both centres share: an item chosen in a
// transfer list, a row's check box and its delete button. Not built yet:
// each is a logged no-op.
#include "client/ui/frame/main_frame.h"

using platform::skin::control;

void CMainFrame::ReloadDownloadLists() { not_yet("ReloadDownloadLists"); }
void CMainFrame::PauseDownloads() { not_yet("PauseDownloads"); }
void CMainFrame::UpdateDownloadButtons() { not_yet("UpdateDownloadButtons"); }
void CMainFrame::UpdateDownloadedButtons() { not_yet("UpdateDownloadedButtons"); }

QEL_FRAME_NOT_YET(Onshangchuanzhongxin_checkbox_Check)
QEL_FRAME_NOT_YET(Onshangchuanzhong_shanchu_BtnClick)
QEL_FRAME_NOT_YET(OnTransferItemChosen)
QEL_FRAME_NOT_YET(Ontab_wodexiazai_xiazaizhong_child_TabSelected)
QEL_FRAME_NOT_YET(Onxiazaizhong_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onxiazaizhong_zhanting_BtnClick)
QEL_FRAME_NOT_YET(Onxiazaizhong_kaishi_BtnClick)
QEL_FRAME_NOT_YET(Onxiazaizhong_shanchu_BtnClick)
QEL_FRAME_NOT_YET(Onxiazaizhong_listboxex_ItemChosen)
QEL_FRAME_NOT_YET(Onxiazaizhong_listboxex_checkbox_Check)
QEL_FRAME_NOT_YET(Ontab_wodexiazai_yixiazai_child_TabSelected)
QEL_FRAME_NOT_YET(Onyixiazai_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onyixiazai_shanchu_BtnClick)
QEL_FRAME_NOT_YET(Onyixiazai_listboxex_ItemChosen)
QEL_FRAME_NOT_YET(Onyixiazai_listboxex_ItemActivated)
