// The client's log lines as a tour sees them: a sink beside the log files
// that keeps every message logged since it was installed, so a tour step can
// wait for a line.
//
// Thread safety: install once (UI thread, early); any thread may log; seen()
// from any thread.
#pragma once

#include <string>

namespace qel::tour {

// Starts keeping the log's messages. Only the first call installs the sink.
void install_log_watch();

// True when a message logged since install_log_watch, other than the tour's
// own ("tour--->..."), holds the text.
bool log_seen(const std::string& text);

}  // namespace qel::tour
