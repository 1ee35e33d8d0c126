// CMainFrame's download and upload centres: their buttons, select-all boxes,
// tabs and the chosen items of the four transfer lists. Not built yet: each
// is a logged no-op.
#include "client/ui/frame/main_frame.h"

using platform::skin::control;

// Gives the transfer centres' operations and control handlers bodies that hand a name to not_yet
// and touch no list, record or controller themselves. The operations return void, so a caller gets
// no sign from them that nothing was done; the log is the place to look.
void CMainFrame::ReloadUploadLists() { not_yet("ReloadUploadLists"); }
void CMainFrame::ReloadDownloadLists() { not_yet("ReloadDownloadLists"); }
void CMainFrame::PauseUploads() { not_yet("PauseUploads"); }
void CMainFrame::PauseDownloads() { not_yet("PauseDownloads"); }

// The macro takes just the handler's name and stands without a semicolon, so it has to expand to a
// whole definition. The plain operations around this block take no arguments and return nothing,
// and are written out by hand.
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_xuanzebendiwenjian_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_zhanting_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_kaishi_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_shanchu_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_chakan_BtnClick)
QEL_FRAME_NOT_YET(Onshangchuanzhongxin_checkbox_Check)
QEL_FRAME_NOT_YET(Onshangchuanzhong_shanchu_BtnClick)
QEL_FRAME_NOT_YET(OnTransferItemChosen)
QEL_FRAME_NOT_YET(Onyishangchuan_quanxuan_checkbox_Check)
QEL_FRAME_NOT_YET(Onyishangchuan_shanchu_BtnClick)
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

void CMainFrame::UpdateDownloadButtons() { not_yet("UpdateDownloadButtons"); }
// The name is a separate string literal that the compiler doesn't check against the method, so a
// rename has to change both.
void CMainFrame::UpdateDownloadedButtons() { not_yet("UpdateDownloadedButtons"); }
