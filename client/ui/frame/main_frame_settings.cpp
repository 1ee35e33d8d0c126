// CMainFrame and the settings dialogs. Not built yet: a logged no-op.
#include "client/ui/frame/main_frame.h"

// The scheduled-shutdown dialog gets the settings controller.
void CMainFrame::GiveShutoffSettings() { not_yet("GiveShutoffSettings"); }

void CMainFrame::ShowSettingsDialog() { not_yet("ShowSettingsDialog"); }
void CMainFrame::ShowShutoffDialog() { not_yet("ShowShutoffDialog"); }
void CMainFrame::ShowAboutDialog() { not_yet("ShowAboutDialog"); }
