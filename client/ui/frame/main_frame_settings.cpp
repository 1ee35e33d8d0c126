// CMainFrame and the settings dialogs. Not built yet: a logged no-op.
#include "client/ui/frame/main_frame.h"

// The scheduled-shutdown dialog gets the settings controller.
void CMainFrame::GiveShutoffSettings() { not_yet("GiveShutoffSettings"); }
