#include "client/ui/program.h"

#include "client/core/log.h"
#include "client/core/startup.h"
#include "client/ui/app_skin.h"
#include "client/ui/figures.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/tour/driver.h"
#include "client/ui/tour/log_watch.h"
#include "client/ui/tour/tour_script.h"
#include "client/core/ui_text.h"
#include "platform/desktop/wx/wx_desktop.h"
#include "platform/folders/folders.h"
#include "platform/process/process.h"
#include "platform/skin/toolkit.h"
#include "platform/skin/wx/wx_presenter.h"
#include "platform/ui/application.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/wx/wx_web_view.h"
#include "platform/winhttp/winhttp.h"

#include <boost/filesystem/operations.hpp>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace qel {
namespace fs = boost::filesystem;
namespace {

struct command_line {
  std::string link;
  std::optional<fs::path> tour;
  fs::path tour_out;
  std::size_t tour_from = 0;
};

void log_info(const std::string& text) { BOOST_LOG_SEV(log::instance(), log::info) << text; }
void log_error(const std::string& text) { BOOST_LOG_SEV(log::instance(), log::error) << text; }

// False (and a message) for a command line it cannot read. Paths become
// absolute here, before the start moves into the program's folder.
bool read_command_line(int argc, char** argv, command_line& out) {
  const fs::path started_in = fs::current_path();
  out.tour_out = started_in / "demo";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--tour" && has_value) {
      out.tour = fs::absolute(argv[++i], started_in);
    } else if (arg == "--tour-out" && has_value) {
      out.tour_out = fs::absolute(argv[++i], started_in);
    } else if (arg == "--tour-from" && has_value) {
      char* end = nullptr;
      const unsigned long from = std::strtoul(argv[++i], &end, 10);
      if (!end || *end != '\0') {
        std::cerr << "orvane: --tour-from needs a step number\n";
        return false;
      }
      out.tour_from = from;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "orvane: unknown option " << arg << "\nusage: orvane [LINK] [--tour FILE [--tour-out FOLDER]]\n";
      return false;
    } else if (out.link.empty()) {
      out.link = arg;
    }
  }
  return true;
}

bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

const char* const no_display_message =
    "orvane: there is no display to open the window on (DISPLAY is not set).\n"
    "Start it in a desktop session, or on a virtual display: xvfb-run -a orvane\n";

// Calls `shown` once, when the window has first been painted.
void on_first_paint(wxWindow* top, std::function<void()> shown) {
  wxWindow* target = top->GetChildren().empty() ? top : top->GetChildren().front();
  auto once = std::make_shared<std::function<void()>>(std::move(shown));
  target->Bind(wxEVT_PAINT, [once](wxPaintEvent& event) {
    event.Skip();
    if (*once) {
      auto run = std::move(*once);
      *once = nullptr;
      wxTheApp->CallAfter(run);
    }
  });
}

// The skin the program uses: the Chinese one beside the program.
fs::path skin_config() { return platform::program_folder() / "VelmoraSkin" / "config.xml"; }

// Runs the window layer until the loop ends; the exit code, and in `restart`
// the command of a process that takes a tour over.
int run_windows(const command_line& line, const std::vector<tour::step>& steps,
                std::optional<std::vector<std::string>>& restart) {
  std::unique_ptr<platform::ui::application> app;
  try {
    app = std::make_unique<platform::ui::application>(std::make_unique<platform::ui::wx_backend>());
  } catch (const std::exception& e) {
    log_error(std::string("run_client()--->") + e.what());
    std::cerr << no_display_message;
    return 1;
  }
  auto presenter = platform::skin::use_wx_presenter();
  const platform::skin::skin_handle skin = platform::skin::LoadStyleW(skin_config().wstring().c_str());
  if (!skin) {
    log_error("run_client()--->the skin " + skin_config().string() + " cannot be loaded");
    platform::ui::message_box(0, ui_text[6]);
  }
  set_app_skin(skin);
  // A tour's driver puts its own desktop in place of this one while it runs.
  platform::desktop::install(std::make_unique<platform::desktop::wx_desktop>());

  int code = 1;
  {
    qel::frame_parts parts;
    parts.make_web_view = [] { return std::make_unique<platform::web::wx_web_view>(); };
    CMainFrame frame(std::move(parts));
    std::unique_ptr<tour::driver> driver;
    if (line.tour) {
      tour::options o{*line.tour, line.tour_out, line.tour_from, platform::program_file()};
      driver = std::make_unique<tour::driver>(o, steps, presenter);
    }
    if (frame.create()) {
      on_first_paint(platform::ui::wx_backend::native(frame.handle()), [&driver] {
        const std::int64_t ms = figures::elapsed_ms();
        log_info("run_client()--->first frame shown after " + std::to_string(ms) + " ms");
        if (driver) {
          driver->add_figures("first frame shown after " + std::to_string(ms) + " ms (process " +
                              std::to_string(::getpid()) + ")");
          driver->start();
        }
      });
      frame.show(true);
      code = app->run();
    } else {
      log_error("run_client()--->the main window cannot be created");
      std::cerr << "orvane: the main window cannot be created; see the log in "
                << (platform::temp_folder() / "Orvane").string() << "\n";
    }
    if (driver) {
      driver->add_figures("peak memory " + std::to_string(figures::peak_memory_kib()) + " KiB (process " +
                          std::to_string(::getpid()) + ")");
      restart = driver->restart_command();
    }
  }
  platform::desktop::install(nullptr);
  set_app_skin(0);
  if (skin) platform::skin::ReleaseStyle(skin);
  platform::skin::set_presenter(nullptr);
  presenter.reset();
  app.reset();
  return code;
}

}  // namespace

int run_client(int argc, char** argv) {
  command_line line;
  if (!read_command_line(argc, argv, line)) return 2;
  std::vector<tour::step> steps;
  if (line.tour) {
    try {
      steps = tour::read_tour(*line.tour);
    } catch (const std::exception& e) {
      std::cerr << "orvane: " << e.what() << "\n";
      return 2;
    }
    tour::install_log_watch();
  }
  if (!has_display()) {
    log_error("run_client()--->no display (DISPLAY is not set)");
    std::cerr << no_display_message;
    return 1;
  }
  startup();
  // A site of its own (the demo's) comes with the authority of its
  // certificates beside the program; without that file the system's are used.
  if (const fs::path trusted = platform::program_folder() / "trusted.pem"; fs::is_regular_file(trusted)) {
    platform::winhttp::set_trusted_certificates(trusted.string());
    log_info("run_client()--->trusting the authorities of " + trusted.string());
  }
  log_info("run_client()--->started" + (line.link.empty() ? std::string() : " with the link " + line.link));

  std::optional<std::vector<std::string>> restart;
  const int code = run_windows(line, steps, restart);
  log_info("run_client()--->peak memory " + std::to_string(figures::peak_memory_kib()) + " KiB");
  xercesc::XMLPlatformUtils::Terminate();
  if (!restart) return code;

  log_info("run_client()--->the tour goes on in a new process");
  const platform::process_outcome o = platform::run_process(platform::program_file(), *restart, 65536);
  std::cerr << o.output_tail;
  return o.started && o.exited ? o.exit_code : 1;
}

}  // namespace qel
