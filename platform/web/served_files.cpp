/*
 * Maps addresses of the private scheme to files on disk and builds those addresses. resolve splits
 * an address and passes what follows "/page" or "/file" to __page or __file; both decode it with
 * steps_of, find the real file with regular_file, and then check that file, links resolved,
 * against the folder or the list. The check that fails sets why, which resolve logs. Folder and
 * list are read at each request, so a later set_folder or set_files applies to the next one.
 */
#include "platform/web/served_files.h"

#include "platform/log/log.h"
#include "platform/web/script_text.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>

#include <cctype>

namespace platform::web {

namespace fs = boost::filesystem;

namespace {

// The decoded steps of "/a/b%20c", empty ones left out; nothing (with why)
// for a bad escape, a NUL or a step "." or "..".
std::optional<std::vector<std::string>> steps_of(const std::string& path, std::string& why) {
  if (path.empty() || path[0] != '/') {
    why = "no path";
    return std::nullopt;
  }
  std::vector<std::string> steps;
  std::string step;
  // Runs one past the end so that the last step is closed like the others: "/a/b%20c" gives "a"
  // and "b c".
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      // Tested after decoding, so "%2e%2e" is refused just as ".." is.
      if (step == "." || step == "..") {
        why = "the step \"" + step + "\"";
        return std::nullopt;
      }
      if (!step.empty()) steps.push_back(step);  // "a//b" is "a/b", as the file system reads it
      step.clear();
      continue;
    }
    char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size() || !std::isxdigit(static_cast<unsigned char>(path[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
        why = "a bad escape";
        return std::nullopt;
      }
      c = static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
    if (c == '\0') {
      why = "a NUL";
      return std::nullopt;
    }
    step += c;  // an encoded "/" stays inside its step, and is refused below
  }
  for (const std::string& s : steps) {
    if (s.find('/') != std::string::npos) {
      why = "an encoded \"/\"";
      return std::nullopt;
    }
  }
  return steps;
}

// Whether `inner` (canonical) lies inside the folder `outer` (canonical).
bool inside(const fs::path& inner, const fs::path& outer) {
  // Compares whole path elements, not characters: "/srv/pages" is not inside "/srv/page". The
  // folder itself is not inside either, since inner must have an element left.
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return i != inner.end();
}

// The existing regular file a path leads to, links resolved.
std::optional<fs::path> regular_file(const fs::path& path, std::string& why) {
  boost::system::error_code error;
  // canonical needs the path to exist and follows its links, so the caller checks the place that
  // would really be read.
  const fs::path real = fs::canonical(path, error);
  if (error) {
    why = "no such file";
    return std::nullopt;
  }
  if (!fs::is_regular_file(real, error)) {
    why = "not a file";
    return std::nullopt;
  }
  return real;
}

}  // namespace

served_files::served_files(std::string scheme) : scheme_(boost::algorithm::to_lower_copy(scheme)) {}

std::string served_files::page_address(const std::string& relative) const {
  return origin() + "/page/" + encoded_path(relative);
}

std::string served_files::file_address(const fs::path& file) const {
  // The path must be absolute: its leading "/" is what separates it from "/file".
  return origin() + "/file" + encoded_path(file.string());
}

std::optional<fs::path> served_files::resolve(const std::string& url) const {
  std::string why;
  std::optional<fs::path> file;
  const std::string prefix = scheme_ + "://";
  if (boost::algorithm::to_lower_copy(url.substr(0, prefix.size())) != prefix) {
    why = "another scheme";
  } else {
    std::string rest = url.substr(prefix.size());
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    const std::string host = boost::algorithm::to_lower_copy(rest.substr(0, slash));
    const std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    const std::size_t kind_end = path.find('/', 1);
    const std::string kind = path.substr(0, kind_end);
    // With nothing after the kind, below is empty and steps_of refuses it as "no path".
    const std::string below = kind_end == std::string::npos ? "" : path.substr(kind_end);
    if (host != "local") {
      why = "the host \"" + host + "\"";
    } else if (kind == "/page") {
      file = __page(below, why);
    } else if (kind == "/file") {
      file = __file(below, why);
    } else {
      why = "neither a page nor a file";
    }
  }
  if (!file) log_line(log_level::warning) << "web view: refused " << url << ": " << why;
  return file;
}

std::optional<fs::path> served_files::__page(const std::string& path, std::string& why) const {
  const auto steps = steps_of(path, why);
  if (!steps) return std::nullopt;
  if (folder_.empty()) {
    why = "no page folder";
    return std::nullopt;
  }
  boost::system::error_code error;
  // The folder is resolved too, as inside compares canonical paths; a folder reached through a
  // link would otherwise match none of its files.
  const fs::path folder = fs::canonical(folder_, error);
  if (error) {
    why = "no page folder";
    return std::nullopt;
  }
  fs::path wanted = folder;
  for (const std::string& step : *steps) wanted /= step;
  const auto file = regular_file(wanted, why);
  if (file && !inside(*file, folder)) {
    why = "a link out of the page folder";
    return std::nullopt;
  }
  return file;
}

std::optional<fs::path> served_files::__file(const std::string& path, std::string& why) const {
  const auto steps = steps_of(path, why);
  if (!steps) return std::nullopt;
  fs::path wanted = "/";
  for (const std::string& step : *steps) wanted /= step;
  const auto file = regular_file(wanted, why);
  if (!file) return std::nullopt;
  for (const fs::path& listed : files_) {
    // A listed file that no longer exists is passed over and does not end the search.
    boost::system::error_code error;
    const fs::path real = fs::canonical(listed, error);
    if (!error && real == *file) return file;
  }
  why = "not a file of the list";
  return std::nullopt;
}

}  // namespace platform::web
