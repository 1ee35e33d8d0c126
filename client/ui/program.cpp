#include "client/ui/program.h"

#include "client/controllers/update.h"
#include "client/controllers/update_step.h"
#include "client/core/command_line.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/skin_ini.h"
#include "client/core/startup.h"
#include "client/core/text.h"
#include "client/ui/app_skin.h"
#include "client/ui/copy_receiver.h"
#include "client/ui/figures.h"
#include "client/ui/frame/main_frame.h"
#include "client/ui/tour/driver.h"
#include "client/ui/tour/log_watch.h"
#include "client/ui/tour/tour_script.h"
#include "client/core/ui_text.h"
#include "platform/desktop/wx/wx_desktop.h"
#include "platform/folders/folders.h"
#include "platform/instance/instance.h"
#include "platform/power/power.h"
#include "platform/process/process.h"
#include "platform/skin/toolkit.h"
#include "platform/skin/wx/wx_presenter.h"
#include "platform/ui/application.h"
#include "platform/ui/wx/wx_backend.h"
#include "platform/web/web_view_loader.h"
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
  // The program and its arguments without the tour's options: the link is
  // taken only when it is the one argument.
  std::vector<std::string> items;
  std::wstring link;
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
  out.items.push_back(argc > 0 ? argv[0] : "orvane");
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
    } else {
      out.items.push_back(arg);
    }
  }
  out.link = command_line_link(out.items);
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

// Skin.ini in the data folder names the skin and the language. A data
// folder that cannot be made leaves the Chinese skin.
skin_choice choose_start_skin() {
  try {
    return choose_skin(app_data_folder());
  } catch (const std::exception& e) {
    log_error(std::string("run_client()--->no data folder for Skin.ini: ") + e.what());
    skin_choice chinese;
    chinese.name = L"ChineseSkin";
    chinese.known = true;
    chinese.config = program_relative(ui_text[75]);
    return chinese;
  }
}

// The one-copy lock; null when the lock's folder cannot even be named (the
// copy then runs on its own).
std::unique_ptr<platform::instance::single_instance> take_instance() {
  try {
    return std::make_unique<platform::instance::single_instance>(platform::instance::default_folder(), "orvane");
  } catch (const std::exception& e) {
    log_error(std::string("run_client()--->no one-copy lock: ") + e.what());
    return nullptr;
  }
}

// A second copy: asks the first to show its window and hands it the link.
// 0 only when the first copy took it.
int forward_to_first(const platform::instance::single_instance& instance, const std::wstring& link) {
  using platform::instance::forward_result;
  const std::string text = wide_to_utf8(link);
  switch (instance.forward(text)) {
    case forward_result::delivered:
      log_info("run_client()--->another copy runs; it was asked to show" +
               (link.empty() ? std::string() : " and given the link " + text));
      return 0;
    case forward_result::refused:
      log_error("run_client()--->another copy runs and refused the request" +
                (link.empty() ? std::string() : " with the link " + text));
      std::cerr << "orvane: the running copy refused the request (it may be closing)\n";
      return 1;
    case forward_result::not_sent:
      log_error("run_client()--->the link cannot be handed over (longer than " +
                std::to_string(platform::instance::max_link_bytes) + " bytes or not UTF-8): " + text.substr(0, 200));
      std::cerr << "orvane: the link cannot be handed over to the running copy (longer than "
                << platform::instance::max_link_bytes << " bytes or not UTF-8)\n";
      return 1;
    case forward_result::no_first_copy:
      break;
  }
  log_error("run_client()--->another copy holds the lock but does not answer");
  std::cerr << "orvane: another copy is running but does not answer\n";
  return 1;
}

// Runs the window layer until the loop ends; the exit code, and in `restart`
// the command of a process that takes a tour over. The one-copy lock, when
// held, takes the links of later copies while the window stands, and is
// given up before the window layer goes.
int run_windows(const command_line& line, const skin_choice& choice,
                std::unique_ptr<platform::instance::single_instance>& instance,
                const std::vector<tour::step>& steps, std::optional<std::vector<std::string>>& restart) {
  std::unique_ptr<platform::ui::application> app;
  try {
    app = std::make_unique<platform::ui::application>(std::make_unique<platform::ui::wx_backend>());
  } catch (const std::exception& e) {
    log_error(std::string("run_client()--->") + e.what());
    std::cerr << no_display_message;
    return 1;
  }
  auto presenter = platform::skin::use_wx_presenter();
  const platform::skin::skin_handle skin = platform::skin::LoadStyleW(choice.config.wstring().c_str());
  if (!skin) {
    log_error("run_client()--->the skin " + choice.config.string() + " cannot be loaded");
    platform::ui::message_box(0, ui_text[6]);
  }
  set_app_skin(skin);
  // A tour's driver puts its own desktop in place of this one while it runs.
  platform::desktop::install(std::make_unique<platform::desktop::wx_desktop>());

  int code = 1;
  {
    // The self-update lives as long as the window layer.
    update self_update;
    qel::frame_parts parts;
    // The web views' back end is loaded at the first one asked for.
    platform::web::web_view_loader web_views;
    parts.make_web_view = [&web_views] { return web_views.make(); };
    CMainFrame frame(std::move(parts));
    std::unique_ptr<tour::driver> driver;
    if (line.tour) {
      tour::options o{*line.tour, line.tour_out, line.tour_from, platform::program_file()};
      driver = std::make_unique<tour::driver>(o, steps, presenter);
      // The frame's own figures (the first play's) go to the tour's too.
      figures::set_collector([&driver](const std::string& figure) {
        driver->add_figures(figure + " (process " + std::to_string(::getpid()) + ")");
      });
    }
    if (frame.create()) {
      // Later copies hand their links to this one from now on, until it leaves.
      copy_receiver receiver(
          frame, [&frame] { return !frame.leaving(); }, [&frame](const std::wstring& link) { frame.OnCopyData(link); });
      if (instance && instance->first() && !(receiver.create() && instance->listen(receiver.handler())))
        log_error("run_client()--->later copies cannot hand their links to this one");
      if (!line.link.empty()) frame.OnCopyData(line.link);
      if (run_update_step(self_update, [](int) {})) {
        // An installer that replaces the client runs: the loop is skipped.
        code = 0;
      } else {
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
      }
      // Nobody answers the receiver's posts any more; the listener posts to
      // it, so it stops before the receiver goes.
      receiver.stop_taking();
      instance.reset();
      frame.StopWorkers();
    } else {
      log_error("run_client()--->the main window cannot be created");
      std::cerr << "orvane: the main window cannot be created; see the log in "
                << (platform::temp_folder() / "Orvane").string() << "\n";
    }
    figures::set_collector(nullptr);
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
  startup();
  // A scheduled shutdown, or the end of every transfer when asked, switches
  // the machine off through systemd; under a tour nothing may, so the
  // refusing default stays.
  if (!line.tour) platform::power::install(platform::power::systemctl_back_end());
  // A site of its own (the demo's) comes with the authority of its
  // certificates beside the program; without that file the system's are used.
  if (const fs::path trusted = platform::program_folder() / "trusted.pem"; fs::is_regular_file(trusted)) {
    platform::winhttp::set_trusted_certificates(trusted.string());
    log_info("run_client()--->trusting the authorities of " + trusted.string());
  }
  log_info("run_client()--->started" +
           (line.link.empty() ? std::string() : " with the link " + wide_to_utf8(line.link)));

  // One copy runs: a later one hands its link to it and ends. That needs no
  // display (a launcher may start it without one); only a first copy does.
  std::unique_ptr<platform::instance::single_instance> instance = take_instance();
  if (instance && !instance->first() && !instance->unusable()) {
    const int forwarded = forward_to_first(*instance, line.link);
    instance.reset();
    xercesc::XMLPlatformUtils::Terminate();
    return forwarded;
  }
  if (!has_display()) {
    log_error("run_client()--->no display (DISPLAY is not set)" +
              (line.link.empty() ? std::string() : ", the link is not taken: " + wide_to_utf8(line.link)));
    std::cerr << no_display_message;
    instance.reset();
    xercesc::XMLPlatformUtils::Terminate();
    return 1;
  }
  const skin_choice choice = choose_start_skin();

  std::optional<std::vector<std::string>> restart;
  const int code = run_windows(line, choice, instance, steps, restart);
  instance.reset();
  log_info("run_client()--->peak memory " + std::to_string(figures::peak_memory_kib()) + " KiB");
  xercesc::XMLPlatformUtils::Terminate();
  if (!restart) return code;

  log_info("run_client()--->the tour goes on in a new process");
  const platform::process_outcome o = platform::run_process(platform::program_file(), *restart, 65536);
  std::cerr << o.output_tail;
  return o.started && o.exited ? o.exit_code : 1;
}

}  // namespace qel
