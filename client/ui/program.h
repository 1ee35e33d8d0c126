// The client program's start and run, in this order: reads the command line;
// moves into the program's folder and starts the XML parser; takes the
// one-copy lock, or, when another copy holds it, asks that copy to show its
// window, hands it the link and ends (with or without a display); needs a
// display; reads Skin.ini from the data folder (skin and language); loads
// the skin, creates the main window, takes the links of later copies until
// it leaves, handles its own link, runs the update step (a waiting installer
// that starts ends the client with 0) and the message loop; at the end
// releases the skin and ends the XML parser.
// With --tour FILE it runs that tour once the first frame is shown
// (tour/driver.h).
//
//   orvane [LINK] [--tour FILE [--tour-out FOLDER]]
//
// LINK is a protocol link handed over by the desktop, taken only when it is
// the one argument besides the tour's options. A trusted.pem beside the
// program replaces the system's certificate authorities (a site of its own,
// such as the demo's). The tour's screenshots and gallery go to FOLDER
// (default: "demo" in the folder the program was started from). The log gets
// the time from the start to the first frame and the peak memory.
//
// Thread safety: call once, from main, on the thread that becomes the UI thread.
#pragma once

namespace qel {

// The process's exit code: 0 (also for a second copy whose link was taken),
// 1 for a failed start (no display, no skin window), a failed tour or a
// second copy whose request the first did not take (it is closing, the link
// is too long or not UTF-8, it does not answer), 2 for a bad command line.
int run_client(int argc, char** argv);

}  // namespace qel
