/*
 * Turns the part files of a finished download into one titled file and records it in the user's
 * list. process() checks its inputs, renames the parts, picks a free title, joins, verifies the
 * output and only then deletes the parts. Along the way it replaces folder_ and title_ with the
 * resolved folder and the title actually used, and update_xml_file() builds the entry from these,
 * so it has to run second. Every failure in process() leaves through fail(), which logs and
 * throws.
 */
#include "client/transfer/strategy.h"

#include "client/core/errors.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/transfer/download_list.h"
#include "client/transfer/file_moves.h"
#include "client/transfer/joined_name.h"
#include "platform/folders/folders.h"
#include "platform/process/process.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <climits>
#include <cstring>

namespace fs = boost::filesystem;

namespace {

// The most numbered names tried before a join gives up on a taken title.
const int max_title_number = 1000;

const char* const join_failed = "合并下载文件失败";

}  // namespace

// The title is cut to leave room for the format, so format_ must be initialised before title_. The
// declaration order in the class ensures this; keep it when moving members.
CStrategy::CStrategy(qel::download_xml::downloads* list, const std::vector<int>& durations,
                     const qel::view::down_video& video)
    : list_(list),
      durations_(durations),
      video_(video),
      folder_(qel::wide_to_utf8(video.folder())),
      format_(qel::wide_to_utf8(video.extension())),
      quality_(qel::wide_to_utf8(video.get_quality())),
      size_(video.get_size()),
      stem_(qel::wide_to_utf8(video.stem())),
      title_(qel::numbered_title(qel::clean_title(video.title), format_, 1)),
      uuid_(qel::wide_to_utf8(video.id)),
      count_(video.get_part_count()) {}

CStrategy::~CStrategy() = default;

void CStrategy::update_xml_file(const std::wstring& user_name) {
  if (list_) qel::write_download_list(*list_, user_name);
}

void CStrategy::process() {}

CCombineStrategy::CCombineStrategy(qel::download_xml::downloads* list, const std::vector<int>& durations,
                                   const qel::view::down_video& video)
    : CStrategy(list, durations, video) {}

void CCombineStrategy::update_xml_file(const std::wstring& user_name) {
  if (!list_) return;
  // Sums at most count_ durations, and fewer when fewer are known: {60, 60, 30} with two parts
  // gives 120. A negative count is raised to 0 first, as the cast would make it huge.
  const std::size_t counted = std::min(durations_.size(), static_cast<std::size_t>(std::max(count_, 0)));
  std::int64_t total = 0;
  for (std::size_t i = 0; i < counted; ++i) total += durations_[i];
  // The sum is held in 64 bits and clamped to the range of int, so a long list cannot overflow the
  // entry's duration.
  const int duration = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(total, INT_MIN), INT_MAX));

  qel::download_xml::downloaded entry(folder_, format_, quality_, size_, title_, count_, uuid_);
  entry.files().push_back(qel::download_xml::files(title_ + "." + format_, duration));
  list_->downloaded().push_back(entry);
  CStrategy::update_xml_file(user_name);
}

void CCombineStrategy::process() {
  // The checks up to the part count come before the first rename, so these failures leave the
  // files untouched and have no parts to list.
  if (!qel::is_plain_format(format_)) fail("the format \"" + format_ + "\" cannot name a file", {});
  if (folder_.empty()) fail("the download has no folder", {});
  // The folder comes from the user's settings: its "." and ".." steps and
  // links are resolved as the file system resolved them when the engine
  // wrote the parts there, and the joined file and download.xml name the
  // folder so resolved.
  boost::system::error_code resolve_error;
  // canonical() needs an existing path, so this step also detects a missing folder.
  const fs::path resolved = fs::canonical(fs::path(folder_), resolve_error);
  if (resolve_error) fail("the folder \"" + folder_ + "\" cannot be found: " + resolve_error.message(), {});
  folder_ = resolved.string();
  if (count_ <= 0) fail("the download has no parts", {});

  const std::vector<fs::path> parts = rename_parts();
  // Chosen before the join because the joiner needs the final path. This call also stores the
  // numbered title for the list entry.
  const fs::path output = free_output_name();
  std::string report;
  if (!join(parts, output, report)) fail(report, parts);

  boost::system::error_code ec;
  // A success report from the join is not enough; the file itself is checked. On error file_size()
  // returns a huge value instead of 0, which is why ec is tested as well.
  if (!fs::is_regular_file(output, ec) || fs::file_size(output, ec) == 0 || ec) {
    // Only an empty output is removed, so that it does not occupy the title. An output with
    // content stays for inspection.
    if (fs::exists(output, ec) && fs::is_empty(output, ec)) fs::remove(output, ec);
    fail("the joined file is missing or empty. " + report, parts);
  }
  joined_file_ = output;
  // A single part has itself become the output, so there is nothing to delete. With several, a
  // part that cannot be deleted is only a warning, since the joined file is already complete.
  if (parts.size() > 1) {
    for (const fs::path& part : parts) {
      fs::remove(part, ec);
      if (ec) {
        BOOST_LOG_SEV(qel::log::instance(), qel::log::warning)
            << "CCombineStrategy::process--->" << part.string() << ": " << ec.message();
      }
    }
  }
}

// For stem "42" and two parts, 42_0 and 42_1 become 42_0.mp4 and 42_1.mp4. The new name is listed
// even if the rename failed: parts already renamed by an earlier attempt are then still found, and
// a part that is really missing shows up in the join.
std::vector<fs::path> CCombineStrategy::rename_parts() const {
  const fs::path folder = fs::absolute(fs::path(folder_));
  std::vector<fs::path> parts;
  for (std::int32_t i = 0; i < count_; ++i) {
    const fs::path engine_part = folder / (stem_ + "_" + std::to_string(i));
    fs::path renamed = engine_part;
    renamed += ".mp4";
    const boost::system::error_code error = qel::rename_no_replace(engine_part, renamed);
    if (error) {
      BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
          << "文件重命名失败,错误原因:" << error.message() << " (" << engine_part.string() << ")";
    }
    parts.push_back(renamed);
  }
  return parts;
}

fs::path CCombineStrategy::free_output_name() {
  const fs::path folder = fs::absolute(fs::path(folder_));
  const std::string cleaned = title_;
  for (int number = 1; number <= max_title_number; ++number) {
    // Numbers are always applied to the cleaned title, not to the previous candidate, so the third
    // try is "t (3)" and not "t (2) (3)".
    const std::string title = qel::numbered_title(cleaned, format_, number);
    const fs::path output = folder / (title + "." + format_);
    boost::system::error_code ec;
    if (output.parent_path() != folder) break;  // the name must stay in the download folder
    // symlink_status() looks at the link itself, so a link whose target is gone still counts as a
    // taken name.
    if (!fs::exists(fs::symlink_status(output, ec))) {
      title_ = title;
      return output;
    }
  }
  fail("no free file name for \"" + cleaned + "." + format_ + "\"", {});
}

bool CCombineStrategy::join(const std::vector<fs::path>& parts, const fs::path& output, std::string& report) const {
  if (parts.size() == 1) {
    // Refuses to overwrite, so a file that took the name after the search makes the join fail
    // instead of being lost.
    const boost::system::error_code error = qel::rename_no_replace(parts.front(), output);
    if (error) {
      BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
          << "文件重命名失败,错误原因:" << error.message() << " (" << parts.front().string() << ")";
      report = "the part could not take the output's name: " + error.message();
    }
    return !error;
  }

  // Parts a and b give: -cat a -cat b -keepsys -new output. The order of the parts is the order of
  // joining, and each path is an element of its own, so spaces in a title need no quoting.
  std::vector<std::string> arguments;
  for (const fs::path& part : parts) {
    arguments.push_back("-cat");
    arguments.push_back(part.string());
  }
  arguments.insert(arguments.end(), {"-keepsys", "-new", output.string()});
  const platform::process_outcome outcome =
      platform::run_process(platform::program_folder() / "orvane-join", arguments);
  if (!outcome.started) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CreateProcess combine file" << outcome.start_error;
    report = std::string("orvane-join did not start: ") + std::strerror(outcome.start_error);
    return false;
  }
  if (outcome.exited) {
    report = "orvane-join ended with status " + std::to_string(outcome.exit_code);
  } else {
    report = "orvane-join was ended by signal " + std::to_string(outcome.signal);
  }
  // The program's output is added on success too, because process() quotes the report when the
  // output file turns out missing or empty.
  report += "; its last output:\n" + outcome.output_tail;
  return outcome.succeeded();
}

// The log gets the detailed reason and the parts that were kept, while the exception carries the
// fixed message and the video id.
void CCombineStrategy::fail(const std::string& why, const std::vector<fs::path>& parts) const {
  BOOST_LOG_SEV(qel::log::instance(), qel::log::error)
      << "CCombineStrategy::process--->" << join_failed << " " << uuid_ << ": " << why;
  for (const fs::path& part : parts) {
    BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "CCombineStrategy::process--->kept " << part.string();
  }
  QEL_THROW_DETAIL(qel::io_error, 3, join_failed, video_.id);
}
