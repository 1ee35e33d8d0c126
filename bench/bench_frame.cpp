// The window bench's peer: a bare program of the client's toolkit that shows
// one frame, the main window's skin panel loaded from the skin's XRC file
// with the toolkit's own loader, and nothing else: no skin model, no
// controllers, no threads. It is the floor the client's first frame is
// compared with, measured the same way: from the first line of main to the
// frame's first paint, and the peak resident memory (VmHWM) once the frame
// has stood still for a moment.
//
//   bench_frame XRC_FILE [PANEL]     PANEL: the skin window, MainFrame_Window
//
// Prints "first_frame_ms N" and "peak_kib N" and ends with 0; 1 when the
// frame cannot be loaded, 2 on a bad command line. Run it once untimed first
// on a fresh display: the first GTK program there probes GL.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point started;
wxString xrc_file;
wxString panel_name = "MainFrame_Window";

// How long the shown frame stands before its peak memory is read: what a
// window that has drawn itself holds, not only what it held at the paint.
constexpr int settle_ms = 500;

long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::istringstream value(line.substr(6));
      long kib = 0;
      value >> kib;
      return kib;
    }
  }
  return 0;
}

class BareFrameApp : public wxApp {
 public:
  bool OnInit() override {
    resource_.InitAllHandlers();
    if (!resource_.Load(xrc_file)) {
      std::fprintf(stderr, "bench_frame: cannot read %s\n", static_cast<const char*>(xrc_file.utf8_str()));
      return false;
    }
    // Borderless like the client's frame, whose skin draws its own caption.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_frame", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* panel = dynamic_cast<wxWindow*>(resource_.LoadObject(frame, panel_name, "wxPanel"));
    if (!panel) {
      std::fprintf(stderr, "bench_frame: no panel %s\n", static_cast<const char*>(panel_name.utf8_str()));
      frame->Destroy();
      return false;
    }
    frame->SetClientSize(panel->GetSize());
    frame->Centre();
    // As the client: the first paint of the panel, handled once the paint is done.
    panel->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
      event.Skip();
      if (painted_) return;
      painted_ = true;
      CallAfter([this] { Painted(); });
    });
    frame->Show();
    return true;
  }

 private:
  void Painted() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    std::printf("first_frame_ms %lld\n", static_cast<long long>(ms));
    timer_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
      std::printf("peak_kib %ld\n", PeakKib());
      std::fflush(stdout);
      for (wxWindow* top : wxTopLevelWindows) top->Destroy();
    });
    timer_.StartOnce(settle_ms);
  }

  wxXmlResource resource_{0};
  wxTimer timer_;
  bool painted_ = false;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BareFrameApp);

int main(int argc, char** argv) {
  started = Clock::now();
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: bench_frame XRC_FILE [PANEL]\n");
    return 2;
  }
  xrc_file = wxString::FromUTF8(argv[1]);
  if (argc == 3) panel_name = wxString::FromUTF8(argv[2]);
  int toolkit_argc = 1;
  return wxEntry(toolkit_argc, argv) == 0 ? 0 : 1;
}
