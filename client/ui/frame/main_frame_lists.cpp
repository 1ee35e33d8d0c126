// CMainFrame's content lists and navigation, window buttons and the
// player's notifications: the start page, hot albums, an album's videos, the
// search results, their paging and the main tabs. Not built yet: each is a
// logged no-op.
#include "client/ui/frame/main_frame.h"

using platform::skin::control;

void CMainFrame::AddAlbumItem(const qel::view::album&, control) { not_yet("AddAlbumItem"); }
void CMainFrame::AddVideoItem(const qel::view::video&, control) { not_yet("AddVideoItem"); }
void CMainFrame::RelayoutList(control, int, int) { not_yet("RelayoutList"); }
bool CMainFrame::NeedsMoreItems(control) { return not_yet("NeedsMoreItems") != 0; }
void CMainFrame::LayoutHotAlbums() { not_yet("LayoutHotAlbums"); }
void CMainFrame::SetSearchCounts(int, int, int) { not_yet("SetSearchCounts"); }
void CMainFrame::ShowAlbumFailure(int) { not_yet("ShowAlbumFailure"); }
void CMainFrame::ShowNewestFailure(int) { not_yet("ShowNewestFailure"); }
void CMainFrame::CreateSearchBox() { not_yet("CreateSearchBox"); }
void CMainFrame::RelayoutContentLists() { not_yet("RelayoutContentLists"); }
void CMainFrame::OnFSCommand(const std::string&, const std::string&) { not_yet("OnFSCommand"); }
void CMainFrame::OnFlashCall(const std::string&) { not_yet("OnFlashCall"); }
void CMainFrame::ShowPlayerPage(int) { not_yet("ShowPlayerPage"); }
void CMainFrame::SetPlayTitle(const std::wstring&) { not_yet("SetPlayTitle"); }


QEL_FRAME_NOT_YET(Onsys_min_BtnClick)
QEL_FRAME_NOT_YET(Onsys_max_Check)
QEL_FRAME_NOT_YET(Oncheckbox_jinchaituijian_Check)
QEL_FRAME_NOT_YET(Oncheckbox_shipingguanli_Check)
QEL_FRAME_NOT_YET(Oncheckbox_shangchuanzhongxin_Check)
QEL_FRAME_NOT_YET(Onjinrituijian_Check)
QEL_FRAME_NOT_YET(Onremenzhuanji_Check)
QEL_FRAME_NOT_YET(Onbutton_fanhui_BtnClick)
QEL_FRAME_NOT_YET(OnListItemPointerMove)
QEL_FRAME_NOT_YET(Onjinrituijian_layout_Resized)
QEL_FRAME_NOT_YET(Onjinrituijian_v_scrollbar_Scroll)
QEL_FRAME_NOT_YET(Onremenzhuanji_v_scrollbar_Scroll)
QEL_FRAME_NOT_YET(Onremenzhuanji_child_v_scrollbar_Scroll)
QEL_FRAME_NOT_YET(Onshiping_v_scrollbar_Scroll)
QEL_FRAME_NOT_YET(Onzhuanji_v_scrollbar_Scroll)
QEL_FRAME_NOT_YET(OnSearchZhuanjiChild_V_Scrollbar_Scroll)
QEL_FRAME_NOT_YET(Onbutton_search_BtnClick)
QEL_FRAME_NOT_YET(Onshiping_BtnClick)
QEL_FRAME_NOT_YET(Onzhuanji_BtnClick)
QEL_FRAME_NOT_YET(Ondianshitai_BtnClick)
QEL_FRAME_NOT_YET(Onsearch_button_fanhui_BtnClick)
QEL_FRAME_NOT_YET(Onbottom_button_playfile_BtnClick)
QEL_FRAME_NOT_YET(Onbtn_shezhi_BtnClick)
QEL_FRAME_NOT_YET(Onno_net_video_btn_BtnClick)
QEL_FRAME_NOT_YET(Onno_net_album_btn_BtnClick)
QEL_FRAME_NOT_YET(Onno_net_album_video_btn_BtnClick)
