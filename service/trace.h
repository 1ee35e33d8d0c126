// The service's trace lines. Each goes to standard error as one line, which
// systemd keeps in the unit's journal.
//
// Thread safety: any thread; a line is written with one call, so lines of
// several threads do not mix.
#pragma once

#include <string>

namespace checksvc {

void trace(const std::string& line);

}  // namespace checksvc
