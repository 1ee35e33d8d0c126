// qel::log: the client's one process-wide logger.
//
// Every log statement of the client goes through qel::log::instance():
//   BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "x::y()--->" << text;
//   BOOST_LOG(qel::log::instance()) << "...";          // severity trace
// Records go to size-rotated files in the data folder; closed files are
// collected into its "logs" sub-folder.
//
// Thread safety: any thread may log. The first call of instance() creates the
// logger; that creation is itself thread-safe.
#pragma once

#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <ostream>

namespace qel {

class log {
 public:
  enum severity_level { trace, debug, info, warning, error, fatal };
  using logger_type = boost::log::sources::severity_logger_mt<severity_level>;

  // The logger; sets up the log files on the first call.
  static logger_type& instance();

  virtual ~log() = default;

 private:
  log();
  logger_type logger_;
};

// Writes the severity's name, or its number when it has none.
std::ostream& operator<<(std::ostream& out, log::severity_level level);

}  // namespace qel
