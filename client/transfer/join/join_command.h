// The command line of orvane-join:
//   orvane-join -cat PART [-cat PART]... [-keepsys] -new OUTPUT
// The word after -cat or -new is always a name, even when it begins with "-".
// -keepsys is accepted and changes nothing.
//
// Thread safety: reentrant; no state.
#pragma once

#include <string>
#include <vector>

namespace join {

struct join_command {
  std::vector<std::string> parts;  // in joining order
  std::string output;
};

// Reads argv[1..argc-1]; false with `error` set when they do not form a command.
bool parse_join_command(int argc, const char* const* argv, join_command& command, std::string& error);

extern const char* const usage_text;

}  // namespace join
