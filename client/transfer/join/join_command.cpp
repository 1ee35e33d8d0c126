/*
 * Reads the arguments in one pass, in which -cat and -new each consume the following word as well.
 * Options may come in any order, so the required ones are checked after the loop.
 */
#include "client/transfer/join/join_command.h"

namespace join {

const char* const usage_text = "usage: orvane-join -cat PART [-cat PART]... [-keepsys] -new OUTPUT\n";

bool parse_join_command(int argc, const char* const* argv, join_command& command, std::string& error) {
  command = join_command();
  bool have_output = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "-keepsys") continue;
    if (word != "-cat" && word != "-new") {
      error = "unknown argument \"" + word + "\"";
      return false;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
      error = word + " needs a file name";
      return false;
    }
    // Stepping i past the name keeps it from being read as an option: "-cat -new -new out" gives
    // the part "-new" and the output "out".
    const std::string name = argv[++i];
    if (word == "-cat") {
      command.parts.push_back(name);
    } else if (have_output) {
      error = "-new given twice";
      return false;
    } else {
      command.output = name;
      have_output = true;
    }
  }
  if (command.parts.empty()) {
    error = "no part to join (-cat)";
    return false;
  }
  if (!have_output) {
    error = "no output file (-new)";
    return false;
  }
  return true;
}

}  // namespace join
