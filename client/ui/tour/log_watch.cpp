#include "client/ui/tour/log_watch.h"

#include "client/core/log.h"

#include <boost/log/core.hpp>
#include <boost/log/expressions/message.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>

#include <deque>
#include <mutex>

namespace qel::tour {
namespace {

namespace sinks = boost::log::sinks;

std::mutex mutex;
std::deque<std::string> messages;  // guarded by mutex
constexpr std::size_t kept = 100000;
const std::string own_prefix = "tour--->";

class keep_backend : public sinks::basic_sink_backend<sinks::concurrent_feeding> {
 public:
  void consume(const boost::log::record_view& record) {
    auto text = record[boost::log::expressions::smessage];
    // The tour's own lines name what a step waits for: a "wait log" step
    // would find its own text in them.
    if (!text || text->rfind(own_prefix, 0) == 0) return;
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back(*text);
    if (messages.size() > kept) messages.pop_front();
  }
};

}  // namespace

void install_log_watch() {
  static const bool installed = [] {
    qel::log::instance();  // the client's own sinks first
    auto sink = boost::make_shared<sinks::synchronous_sink<keep_backend>>();
    boost::log::core::get()->add_sink(sink);
    return true;
  }();
  (void)installed;
}

bool log_seen(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex);
  for (const std::string& m : messages) {
    if (m.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace qel::tour
