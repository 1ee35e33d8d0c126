// The start-with-session link as a file: an application's Desktop Entry (the
// XDG format the session reads from its autostart folder).
//
// write_desktop_entry writes
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Comment=<comment>
//   Exec=<program, quoted>
//   Path=<folder>
// creating the file's folder when it is missing, through a temporary file
// renamed over the old one, so a reader finds the old entry or the new one.
// Exec holds the program as one quoted word (exec_word): a blank, quote,
// "$", "`", "\" or "%" in its path is escaped as the format asks, so the
// session starts exactly that file. A text holding a control character
// cannot be written faithfully: nothing is written then.
//
// Thread safety: any thread may call them; two writers of one file at once
// leave one of the two entries.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace platform {
namespace shell {

struct desktop_entry {
  std::string name;                 // UTF-8
  std::string comment;              // UTF-8
  boost::filesystem::path program;  // started by the session
  boost::filesystem::path folder;   // its working folder
};

// 0, or an errno value: EINVAL when a text holds a control character, else
// the failing step's.
int write_desktop_entry(const boost::filesystem::path& file, const desktop_entry& entry);

// The value of Exec= for a program without arguments.
std::string exec_word(const boost::filesystem::path& program);

}  // namespace shell
}  // namespace platform
