// What happens to a download that has ended well.
//
// CStrategy records it in the user's download.xml; CCombineStrategy first
// joins its part files into one file with the joining program orvane-join
// (program folder + "orvane-join"), then records it. The download controller
// makes one strategy per finished download, on the engine's callback thread
// and under its own lock, and calls process() and then, only when process()
// did not throw, update_xml_file(), so that download.xml lists joined files
// only.
//
// process() of CCombineStrategy:
//   - the engine's parts <folder>/<task id>_<i> are renamed to
//     <folder>/<task id>_<i>.mp4 (a failed rename is logged and the join goes
//     on with the new name);
//   - the output is <folder>/<title>.<format>, numbered "<title> (2)",
//     "<title> (3)", ... when the name is taken (title() then gives the
//     numbered title); no file is ever replaced;
//   - one part is renamed to the output; more are joined by orvane-join,
//     started from an argument vector;
//   - the join has succeeded only when the program ended with status 0 (or
//     the rename worked) and the output is a non-empty file; the parts are then
//     deleted. Otherwise every part stays, their names and the program's last
//     output go to the log, and qel::io_error code 3 is thrown with the video
//     id under qel::tag_extrinfo. A format that is not 1 to 8 ASCII letters
//     and digits, or a folder that is empty or cannot be found, fails the
//     same way before any file is touched.
// The folder is the user's: its "." and ".." steps and symbolic links are
// resolved as the file system resolves them (where the engine wrote the
// parts), and the joined file and its list entry name the resolved folder.
//
// Thread safety: an object is used by one thread.
#pragma once

#include "client/records/transfer_records.h"
#include "client/transfer/download.hxx"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CStrategy {
 public:
  // `list` is the controller's list of finished downloads (not owned); the
  // video's path is <download folder>/<task id>.<format>.
  CStrategy(qel::download_xml::downloads* list, const std::vector<int>& durations,
            const qel::view::down_video& video);
  virtual ~CStrategy();
  CStrategy(const CStrategy&) = delete;
  CStrategy& operator=(const CStrategy&) = delete;

  // Writes the whole list to <data folder>/<escaped user name>download.xml;
  // throws qel::io_error as qel::write_download_list does.
  virtual void update_xml_file(const std::wstring& user_name);
  // Nothing to do here.
  virtual void process();

  // The title the entry gets (UTF-8): cleaned, cut to fit, numbered when taken.
  const std::string& title() const { return title_; }
  // The joined file once process() has made it; empty before.
  const boost::filesystem::path& joined_file() const { return joined_file_; }

 protected:
  qel::download_xml::downloads* list_;
  std::vector<int> durations_;
  qel::view::down_video video_;
  std::string folder_;   // the download folder, without a trailing separator
  std::string format_;   // extension without the dot
  std::string quality_;
  std::int64_t size_;
  std::string stem_;     // the task id: base name of the part files
  std::string title_;
  std::string uuid_;     // the video id
  std::int32_t count_;   // number of parts
  boost::filesystem::path joined_file_;
};

class CCombineStrategy : public CStrategy {
 public:
  CCombineStrategy(qel::download_xml::downloads* list, const std::vector<int>& durations,
                   const qel::view::down_video& video);

  // Appends the entry of this download to the list, then writes the list.
  void update_xml_file(const std::wstring& user_name) override;
  // Joins the parts into one file (see above).
  void process() override;

 private:
  std::vector<boost::filesystem::path> rename_parts() const;
  boost::filesystem::path free_output_name();
  bool join(const std::vector<boost::filesystem::path>& parts, const boost::filesystem::path& output,
            std::string& report) const;
  [[noreturn]] void fail(const std::string& why, const std::vector<boost::filesystem::path>& parts) const;
};
