/*
 * Turns the text of a tour into a list of checked steps. read_tour loads the file whole and passes
 * it to parse_tour, which splits each line into words, takes the first two as name and action, and
 * has check test the rest against two tables. The first bad line ends the parse with an exception,
 * so a caller gets either the whole tour or no steps.
 */
#include "client/ui/tour/tour_script.h"

#include <boost/filesystem/fstream.hpp>

#include <map>
#include <sstream>
#include <stdexcept>

namespace qel::tour {
namespace {

// Argument counts: the fewest, and the most (-1: any number).
struct arity {
  int least;
  int most;
};

// A new action needs an entry here; a gap in its range, such as click's 2 or 4 but not 3, has to
// be closed in check.
const std::map<std::string, arity>& actions() {
  static const std::map<std::string, arity> table = {
      {"click", {2, 4}},  {"type", {1, 1}},   {"key", {1, 1}},    {"wait", {2, -1}},
      {"pause", {1, 1}},  {"shot", {0, 0}},   {"menu", {1, 1}},   {"choose", {1, -1}},
      {"cancel", {0, 0}}, {"tray", {1, 1}},   {"restart", {0, 0}}, {"second", {0, -1}},
      {"drag", {5, 5}},   {"double", {2, 2}}, {"point", {2, 2}},  {"rclick", {3, 3}},
      {"wheel", {3, 3}}};
  return table;
}

// Arguments after the condition's name.
const std::map<std::string, int>& conditions() {
  // The limit and the condition's name are not counted: "wait 5s text W C T" has five arguments,
  // which leaves 3 for text.
  static const std::map<std::string, int> table = {{"window", 1}, {"shown", 2}, {"hidden", 2},
                                                   {"items", 3},  {"text", 3},  {"log", 1},
                                                   {"answered", 0}, {"opened", 1}, {"notified", 1},
                                                   {"size", 3}};
  return table;
}

// Blank-separated words; "..." holds blanks, with \" and \\ inside.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Any other backslash is kept as it stands, so "C:\dir" in quotes needs no doubling.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == ' ') {
      if (in_word) out.push_back(word);
      word.clear();
      in_word = false;
    } else {
      // Set before the quote is looked at, so "" yields an empty word instead of vanishing. Quotes
      // may also open inside a word: a"b c"d gives the one word ab cd.
      in_word = true;
      if (c == '"') {
        quoted = true;
      } else {
        word += c;
      }
    }
  }
  if (quoted) throw std::runtime_error("a quote is not closed");
  if (in_word) out.push_back(word);
  return out;
}

// The count is tested first because the later tests index args without looking at its size.
void check(const step& s) {
  auto it = actions().find(s.action);
  if (it == actions().end()) throw std::runtime_error("unknown action \"" + s.action + "\"");
  const int count = static_cast<int>(s.args.size());
  if (count < it->second.least || (it->second.most >= 0 && count > it->second.most)) {
    throw std::runtime_error("wrong number of arguments for " + s.action);
  }
  if (s.action == "wait") {
    parse_limit(s.args[0]);
    auto c = conditions().find(s.args[1]);
    if (c == conditions().end()) throw std::runtime_error("unknown condition \"" + s.args[1] + "\"");
    if (count - 2 != c->second) throw std::runtime_error("wrong number of arguments for wait " + c->first);
    if (c->first == "items") {
      // The arguments are limit, items, window, list and N, so N is at index 4; six digits at most
      // keep it within an int.
      const std::string& count = s.args[4];
      if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos) {
        throw std::runtime_error("not a count: \"" + count + "\"");
      }
    }
  }
  if (s.action == "pause") parse_limit(s.args[0]);
  if (s.action == "click" && count == 3) throw std::runtime_error("click takes a point as two numbers");
  const bool sized = s.action == "wait" && s.args[1] == "size";
  if (s.action == "drag" || s.action == "rclick" || s.action == "wheel" || s.action == "click" || sized) {
    // Index of the first number: 2 after a window and control, 3 after limit, condition and
    // window, 1 after a window alone. A click without a point has nothing at index 2, so the loop
    // does not run.
    const std::size_t first = s.action == "wheel" || s.action == "click" ? 2 : sized ? 3 : 1;
    for (std::size_t i = first; i < s.args.size(); ++i) {
      const std::string& n = s.args[i];
      // A leading minus is not a digit: "-12" has 2 digits, searched from index 1, while "-" has 0
      // and is refused.
      const std::size_t digits = n.size() - (n.rfind('-', 0) == 0 ? 1 : 0);
      if (digits == 0 || digits > 5 || n.find_first_not_of("0123456789", n.size() - digits) != std::string::npos) {
        throw std::runtime_error("not a distance: \"" + n + "\"");
      }
    }
  }
  if (s.action == "tray" && s.args[0] != "click" && s.args[0] != "double" && s.args[0] != "right") {
    throw std::runtime_error("tray takes click, double or right");
  }
}

}  // namespace

std::string step::text() const {
  std::string out = action;
  for (const std::string& a : args) {
    out += ' ';
    // An empty argument is quoted too, as it would otherwise leave no trace in the message.
    out += a.find(' ') == std::string::npos && !a.empty() ? a : "\"" + a + "\"";
  }
  return out;
}

std::chrono::milliseconds parse_limit(const std::string& word) {
  std::size_t used = 0;
  long value = -1;
  try {
    // For "5s" stol stops at the "s", so used is 1, the unit is "s" and the result 5000 ms. A word
    // without a number, or with one too large for long, throws and ends as the same
    // invalid_argument.
    value = std::stol(word, &used);
  } catch (const std::exception&) {
    throw std::invalid_argument("not a time: \"" + word + "\"");
  }
  const std::string unit = word.substr(used);
  if (value < 0 || (unit != "" && unit != "ms" && unit != "s")) {
    throw std::invalid_argument("not a time: \"" + word + "\"");
  }
  return std::chrono::milliseconds(unit == "s" ? value * 1000 : value);
}

std::vector<step> parse_tour(const std::string& text, const std::string& origin) {
  std::vector<step> steps;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // The file is read in binary, so a CRLF line end leaves its \r here, where it would stick to
    // the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // split_words separates at blanks only. Tabs inside quotes become blanks as well.
    for (char& c : line) {
      if (c == '\t') c = ' ';
    }
    step s;
    s.line = number;
    try {
      std::vector<std::string> words = split_words(line);
      if (words.size() < 2) throw std::runtime_error("a step needs a name and an action");
      s.name = words[0];
      s.action = words[1];
      s.args.assign(words.begin() + 2, words.end());
      check(s);
    } catch (const std::exception& e) {
      // The number counts skipped lines too, so it matches the file. The invalid_argument of
      // parse_limit also leaves as a runtime_error here.
      throw std::runtime_error(origin + ":" + std::to_string(number) + ": " + e.what());
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<step> read_tour(const boost::filesystem::path& file) {
  boost::filesystem::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parse_tour(text.str(), file.string());
}

}  // namespace qel::tour
