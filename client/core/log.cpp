#include "client/core/log.h"

#include "client/core/files.h"
#include "platform/folders/folders.h"
#include "platform/log/log.h"

#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/counter.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/expressions/formatters/format.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <exception>

namespace qel {

namespace {

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
namespace attrs = boost::log::attributes;
namespace expr = boost::log::expressions;
namespace keywords = boost::log::keywords;

constexpr unsigned long long kRotationSize = 1048576;        // 1 MiB a file
constexpr unsigned long long kCollectedMaxSize = 16777216;   // 16 MiB in "logs"
constexpr unsigned long long kMinFreeSpace = 104857600;      // keep 100 MiB free

// Sets up the file sink; any failure leaves the log without a sink, and
// records are then dropped.
void set_up_file_sink() {
  const boost::filesystem::path data = platform::to_path(app_data_folder());

  auto backend = boost::make_shared<sinks::text_file_backend>(
      keywords::file_name = (data / "%Y%m%d_%H%M%S_%5N.log").string(),
      keywords::rotation_size = kRotationSize,
      keywords::auto_flush = true,
      // Appended, never truncated: two copies of the program started in the
      // same second name the same file, and truncating would put a hole of
      // NUL bytes over the lines of the first.
      keywords::open_mode = std::ios_base::out | std::ios_base::app);
  backend->set_file_collector(sinks::file::make_collector(
      keywords::target = (data / "logs").string(),
      keywords::max_size = kCollectedMaxSize,
      keywords::min_free_space = kMinFreeSpace));
  // Go on after the highest file number already collected.
  backend->scan_for_files();

  using file_sink = sinks::synchronous_sink<sinks::text_file_backend>;
  auto sink = boost::make_shared<file_sink>(backend);
  sink->set_formatter(
      expr::format("%1%: [%2%]:%4%<%5%> - %3%")
      % expr::attr<unsigned int>("Line #")
      % expr::format_date_time<boost::posix_time::ptime>("TimeStamp", "%Y-%b-%d %H:%M:%S.%f")
      % expr::smessage
      % expr::attr<attrs::current_thread_id::value_type>("ThreadID")
      % expr::attr<log::severity_level>("Severity"));
  logging::core::get()->add_sink(sink);

  auto core = logging::core::get();
  core->add_global_attribute("TimeStamp", attrs::local_clock());
  core->add_global_attribute("Line #", attrs::counter<unsigned int>(0, 1));
  core->add_global_attribute("ThreadID", attrs::current_thread_id());
}

static_assert(static_cast<int>(platform::log_level::trace) == log::trace &&
                  static_cast<int>(platform::log_level::fatal) == log::fatal,
              "platform levels name the same severities");

// Lines of the platform layers join the client's log.
void platform_line(platform::log_level level, const std::string& text) {
  BOOST_LOG_SEV(log::instance(), static_cast<log::severity_level>(level)) << text;
}

// Installed when the program starts, in every program that links this logger,
// so no platform line is lost before the first client line creates the log.
[[maybe_unused]] const bool platform_lines_hooked = (platform::set_log_sink(&platform_line), true);

}  // namespace

log::log() {
  try {
    set_up_file_sink();
  } catch (const std::exception&) {
    // A log that cannot be set up must not stop the program.
  }
}

log::logger_type& log::instance() {
  // Function-local static: the first creation is thread-safe.
  static const boost::shared_ptr<log> the_log(new log());
  return the_log->logger_;
}

std::ostream& operator<<(std::ostream& out, log::severity_level level) {
  static const char* const names[] = {"trace", "debug", "info", "warning", "error", "fatal"};
  const int value = static_cast<int>(level);
  if (value >= 0 && value < static_cast<int>(sizeof(names) / sizeof(names[0])))
    out << names[value];
  else
    out << value;
  return out;
}

}  // namespace qel
