// The client program's start and run: reads the command line, opens the
// window layer (a display is needed), loads the skin from beside the program,
// shows the main window and runs the message loop; with --tour FILE it runs
// that tour once the first frame is shown (tour/driver.h).
//
//   orvane [LINK] [--tour FILE [--tour-out FOLDER]]
//
// LINK is a protocol link handed over by the desktop. A trusted.pem beside
// the program replaces the system's certificate authorities (a site of its
// own, such as the demo's). The tour's screenshots
// and gallery go to FOLDER (default: "demo" in the folder the program was
// started from). The log gets the time from the start to the first frame and
// the peak memory.
//
// Thread safety: call once, from main, on the thread that becomes the UI thread.
#pragma once

namespace qel {

// The process's exit code: 0, 1 for a failed start (no display, no skin
// window) or a failed tour, 2 for a bad command line.
int run_client(int argc, char** argv);

}  // namespace qel
