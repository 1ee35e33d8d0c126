/*
 * Keeps a tour's results as plain text files in one folder and builds an HTML page from them. Each
 * picture or figure is appended as a line, and the page is then written anew from the files. Only
 * the folder's path is held in memory, so a process that takes the tour over adds to the same
 * gallery. A separate state file holds one line, the next step or the final code, and each save
 * replaces it.
 */
#include "client/ui/tour/gallery.h"

#include "client/core/text.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <cctype>
#include <cstdio>
#include <sstream>

namespace qel::tour {
namespace fs = boost::filesystem;
namespace {

const char* const list_file = "gallery.tsv";
const char* const figures_file = "figures.txt";
const char* const state_file = "state";

// Tabs and line ends would break the list's lines.
std::string one_field(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> out;
  fs::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

void append_line(const fs::path& file, const std::string& line) {
  fs::ofstream out(file, std::ios::app);
  out << line << '\n';
}

}  // namespace

gallery::gallery(fs::path folder) : folder_(std::move(folder)) { fs::create_directories(folder_); }

// Removes just the gallery's own files and any .png; other files in the folder stay.
void gallery::reset() {
  for (fs::directory_iterator it(folder_), end; it != end; ++it) {
    const fs::path p = it->path();
    if (p.extension() == ".png" || p.filename() == list_file || p.filename() == figures_file ||
        p.filename() == state_file || p.filename() == "index.html") {
      fs::remove(p);
    }
  }
}

// Index 0 with the step "open menu" gives "01-open_menu.png", or "01-open_menu-failed.png" after a
// failure. The number keeps names in step order and apart when step names repeat.
std::string gallery::picture_name(std::size_t index, const std::string& step_name, bool failed) const {
  std::string safe;
  for (unsigned char c : step_name) safe += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
  char number[16];
  std::snprintf(number, sizeof number, "%02zu", index + 1);
  return std::string(number) + "-" + safe + (failed ? "-failed" : "") + ".png";
}

void gallery::add(const picture& p) {
  append_line(folder_ / list_file, one_field(p.file) + '\t' + one_field(p.caption) + '\t' +
                                       (p.failed ? "failed" : "ok") + '\t' + one_field(p.detail));
  write_index();
}

std::vector<picture> gallery::pictures() const {
  std::vector<picture> out;
  for (const std::string& line : lines_of(folder_ / list_file)) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // getline yields no last field when the line ends in a tab, as it does for a picture without
    // detail. Such a line gives three fields, and the fourth is filled in empty.
    fields.resize(4);
    out.push_back({fields[0], fields[1], fields[2] == "failed", fields[3]});
  }
  return out;
}

void gallery::add_figures(const std::string& line) {
  append_line(folder_ / figures_file, one_field(line));
  write_index();
}

void gallery::write_index() const {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Orvane tour</title>\n"
          "<style>body{font-family:sans-serif;margin:2em}figure{display:inline-block;margin:1em;"
          "vertical-align:top;max-width:820px}img{max-width:800px;border:1px solid #999}"
          ".failed figcaption{color:#b00;font-weight:bold}</style></head><body>\n"
          "<h1>Orvane tour</h1>\n";
  const std::vector<std::string> figures = lines_of(folder_ / figures_file);
  if (!figures.empty()) {
    html << "<h2>Figures</h2>\n<ul>\n";
    for (const std::string& f : figures) html << "<li>" << xml_escaped(f) << "</li>\n";
    html << "</ul>\n";
  }
  html << "<h2>Steps</h2>\n";
  for (const picture& p : pictures()) {
    // Captions carry the step's text, so what goes into the page is escaped, in attributes as
    // well.
    html << "<figure" << (p.failed ? " class=\"failed\"" : "") << "><a href=\"" << xml_escaped(p.file)
         << "\"><img src=\"" << xml_escaped(p.file) << "\" alt=\"" << xml_escaped(p.caption)
         << "\"></a><figcaption>" << xml_escaped(p.caption);
    if (p.failed) html << "<br>failed: " << xml_escaped(p.detail);
    html << "</figcaption></figure>\n";
  }
  html << "</body></html>\n";
  const fs::path target = folder_ / "index.html";
  const fs::path temporary = folder_ / "index.html.new";
  {
    // The inner block closes the stream before the rename. The page is replaced in one move, so a
    // browser does not load a half-written one.
    fs::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << html.str();
  }
  fs::rename(temporary, target);
}

void gallery::save_progress(const progress& p) {
  fs::ofstream out(folder_ / state_file, std::ios::trunc);
  if (p.done) {
    out << "done " << p.code << '\n';
  } else {
    out << "next " << p.next << '\n';
  }
}

// Gives nothing when the file is missing, the word is unknown, or the number is absent or
// negative. Only one field is filled beside `done`: the code for "done", the index for "next".
std::optional<progress> gallery::load_progress() const {
  fs::ifstream in(folder_ / state_file);
  std::string word;
  long value = 0;
  if (!(in >> word >> value) || value < 0) return std::nullopt;
  progress p;
  if (word == "done") {
    p.done = true;
    p.code = static_cast<int>(value);
  } else if (word == "next") {
    p.next = static_cast<std::size_t>(value);
  } else {
    return std::nullopt;
  }
  return p;
}

}  // namespace qel::tour
