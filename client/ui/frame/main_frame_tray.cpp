// CMainFrame's tray icon, balloons, menu pictures, play bar and the
// shutdown after all transfers. Not built yet: each is a logged no-op.
#include "client/ui/frame/main_frame.h"

void CMainFrame::ShowBalloon(const std::wstring&, const std::wstring&) { not_yet("ShowBalloon"); }
void CMainFrame::ShutdownIfTransfersDone() { not_yet("ShutdownIfTransfersDone"); }
void CMainFrame::AddTrayIcon(const std::wstring&, const std::wstring&) { not_yet("AddTrayIcon"); }
void CMainFrame::LoadMenuBitmaps() { not_yet("LoadMenuBitmaps"); }
void CMainFrame::ShowPlayBar(int) { not_yet("ShowPlayBar"); }
