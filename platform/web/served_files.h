// What a web view serves under one address scheme of its own, instead of
// letting its pages read local files: the files under one folder (a page and
// what it loads beside it) and a set of single files named by their full
// path. Every other address is refused, with a log line saying why.
//
//   <scheme>://local/page/<path below the folder>   "player.html", "lang/en.xml"
//   <scheme>://local/file/<absolute path>           "/home/u/parts/a%20b.mp4"
//
// Paths are percent-encoded UTF-8; empty steps are left out, as the file
// system does (a folder written with a trailing "/" joins so). Refused:
// another scheme or host, a bad escape, a NUL, a "." or ".." step (encoded
// too), a page path that leaves the folder through a link, a file not in the
// set (compared after links are resolved, so a link to a listed file is that
// file), anything that is not an existing regular file.
//
// Thread safety: not shared; a view uses it on the UI thread only.
#pragma once

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform::web {

class served_files {
 public:
  // The scheme, lower case ("orvaneplayer").
  explicit served_files(std::string scheme);

  const std::string& scheme() const { return scheme_; }
  // The origin of every address served: "<scheme>://local".
  std::string origin() const { return scheme_ + "://local"; }

  // The folder served under "page"; none at first (every page address is
  // then refused).
  void set_folder(const boost::filesystem::path& folder) { folder_ = folder; }
  // The files served under "file", replacing those set before.
  void set_files(std::vector<boost::filesystem::path> files) { files_ = std::move(files); }
  const std::vector<boost::filesystem::path>& files() const { return files_; }

  // The address of a file below the folder, and of a single file.
  std::string page_address(const std::string& relative) const;
  std::string file_address(const boost::filesystem::path& file) const;

  // The file an address names, or nothing when it is refused (logged).
  std::optional<boost::filesystem::path> resolve(const std::string& url) const;

 private:
  std::optional<boost::filesystem::path> __page(const std::string& path, std::string& why) const;
  std::optional<boost::filesystem::path> __file(const std::string& path, std::string& why) const;

  std::string scheme_;
  boost::filesystem::path folder_;
  std::vector<boost::filesystem::path> files_;
};

}  // namespace platform::web
