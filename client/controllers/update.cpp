/*
 * Carries an update from the site's answer to a started installer, using file names in the data
 * folder as the state that survives between runs. is_force stores the version, address and MD5;
 * start_download copies them into a job for the worker thread, which fetches a ".part" file and
 * gives it an installer name only after the MD5 matches. find_installer recognises that name at a
 * later start, and run_installer renames the file to ".started" before running it. lock_ guards
 * what the worker and the calling thread share.
 */
#include "client/controllers/update.h"

#include "client/core/file_md5.h"
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/webapi/http_session.h"
#include "client/webapi/reply_frame.h"
#include "client/webapi/server.h"
#include "client/webapi/update_parser.h"
#include "client/webapi/url_parser.h"
#include "platform/folders/folders.h"
#include "platform/process/detached.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/optional.hpp>
#include <boost/regex.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <system_error>
#include <vector>

namespace qel {

namespace fs = boost::filesystem;

namespace {

// An installer of some version, as a whole file name with literal dots.
const boost::regex installer_pattern("Orvane_(2\\.[0-9]{3})\\.exe");
// An installer that was started once already.
const boost::regex started_pattern("Orvane_[0-9]+\\.[0-9]{3}\\.exe\\.started");
const char* const started_suffix = ".started";

// The version with three decimals and a point, whatever the user's locale.
std::string version_text(float version) {
  // 2.0 becomes "2.000". The classic locale matters because a decimal comma would produce a name
  // that installer_pattern doesn't match.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(3) << version;
  return out.str();
}

std::string lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative char values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

boost::optional<fs::path> data_folder() {
  try {
    return platform::to_path(app_data_folder());
  } catch (const fs::filesystem_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "update--->" << e.what();
    return boost::none;
  }
}

// The names of the data folder's entries, in the order the file system
// lists them.
std::vector<std::string> entry_names(const fs::path& folder) {
  std::vector<std::string> names;
  // With an error code nothing is thrown: an unreadable folder gives an empty list, and an error
  // on the way ends the list with the names read so far. Collecting the names first also lets
  // callers delete files without disturbing a live iterator.
  boost::system::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

// Deletes a file of the data folder; a folder of that name stays.
void remove_file(const fs::path& file) {
  boost::system::error_code error;
  // symlink_status doesn't follow links, so a link to a folder is itself removed. Without this
  // check, remove would delete an empty folder.
  if (fs::is_directory(fs::symlink_status(file, error))) return;
  if (fs::remove(file, error))
    BOOST_LOG(log::instance()) << "update::remove_old_installers--->删除 " << file.string();
  else if (error)
    BOOST_LOG(log::instance()) << "文件重命名失败,错误原因:" << error.message();
}

// The file name of an installer address: the text after its last "/" or
// "\"; "" when that cannot name a file of the data folder.
std::wstring last_element(const std::wstring& url) {
  const std::size_t slash = url.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? url : url.substr(slash + 1);
  return name == L"." || name == L".." ? std::wstring() : name;
}

void log_io_error(const io_error& e) {
  const std::string diagnostic = boost::diagnostic_information(e);
  if (!diagnostic.empty()) BOOST_LOG_SEV(log::instance(), log::warning) << diagnostic;
  if (const exception_param* param = error_param(e))
    BOOST_LOG_SEV(log::instance(), log::warning) << param->message << param->code;
}

}  // namespace

update::update(program_starter start)
    : start_program(start ? std::move(start) : program_starter(platform::start_detached)), app_version(0.0f) {
  // If this fails, connection stays null and is_force answers false without asking the site; the
  // other steps still work.
  try {
    // The query runs on the UI thread before the window shows: it waits no
    // longer than the web-API client's synchronous calls.
    connection = create_http_session(server::sync_call_limits());
  } catch (const io_error& e) {
    log_io_error(e);
  }
}

update::~update() {
  {
    // The inner scope releases the lock before the join. The worker takes lock_ to finish, so
    // joining with it held would deadlock.
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    if (download_session_) download_session_->abort();
  }
  if (worker.joinable()) worker.join();
}

void update::remove_old_installers() {
  const auto folder = data_folder();
  if (!folder) return;
  const std::string running = version_text(client_version);
  for (const std::string& name : entry_names(*folder)) {
    boost::smatch found;
    // With 2.000 running, "Orvane_2.000.exe" is deleted and "Orvane_2.001.exe" stays for
    // find_installer, while "Orvane_2.001.exe.started" goes whatever its version. regex_match
    // needs the whole name to fit, so a ".part" file is not touched.
    const bool own = boost::regex_match(name, found, installer_pattern) && found[1] == running;
    if (own || boost::regex_match(name, started_pattern)) remove_file(*folder / name);
  }
}

bool update::find_installer() {
  const auto folder = data_folder();
  if (!folder) return false;
  const std::string running = version_text(client_version);
  for (const std::string& name : entry_names(*folder)) {
    boost::smatch found;
    // Same-length version texts compare as numbers; the running version's
    // own installer, or an older one, is never run.
    if (!boost::regex_match(name, found, installer_pattern) || found[1].str() <= running) continue;
    boost::system::error_code error;
    // A folder with a fitting name, or an entry whose status can't be read, is passed over.
    if (!fs::is_regular_file(*folder / name, error)) continue;
    installer_name = utf8_to_wide(name);
    return true;
  }
  return false;
}

bool update::run_installer(bool silent) {
  std::lock_guard<std::mutex> hold(lock_);
  if (installer_name.empty()) return false;
  // find_installer leaves a bare file name here and a finished download leaves a full path, so
  // only the former needs the data folder put in front.
  fs::path path = platform::to_path(installer_name);
  if (!path.is_absolute()) {
    const auto folder = data_folder();
    if (!folder) return false;
    path = *folder / path;
  }
  // Renamed first, so that an installer that fails or is cancelled is not
  // found again at the next start (which deletes it).
  const fs::path started = path.string() + started_suffix;
  boost::system::error_code error;
  fs::rename(path, started, error);
  if (error) {
    BOOST_LOG(log::instance()) << "文件重命名失败,错误原因:" << error.message();
    return false;
  }
  const int start_error =
      start_program(started, silent ? std::vector<std::string>{"/S"} : std::vector<std::string>{});
  if (start_error) {
    BOOST_LOG_SEV(log::instance(), log::error)
        << "update::run_installer--->启动安装程序失败: " << started.string() << ": " << std::strerror(start_error);
    // The program never started, so its old name is put back and find_installer can match it
    // again.
    fs::rename(started, path, error);
    return false;
  }
  BOOST_LOG(log::instance()) << "update::run_installer--->已启动安装程序: " << started.string();
  return true;
}

// Asks the site synchronously and stores its answer for has_new_version and start_download. A
// missing session, a failed status or a caught exception gives false.
bool update::is_force() {
  if (!connection) return false;
  try {
    const std::wstring body = L"format=xml&type=pc&version=" + utf8_to_wide(version_text(client_version));
    const std::wstring url = L"http://" + CUrlParser::instance()->site_host() + L"/app/update";
    const boost::shared_array<char> reply = connection->send_request(url, body, L"POST");
    const update_parser parsed{std::string(reply.get())};
    if (!parsed.status) return false;
    app_version = parsed.appVersion;
    upgrade_url = parsed.upgradeUrl;
    expected_md5 = parsed.md5;
    // Cleared first, so that a path from an earlier answer can't outlive an unusable address or a
    // missing data folder; start_download takes an empty path as nothing to fetch.
    download_path.clear();
    const std::wstring name = last_element(upgrade_url);
    const auto folder = data_folder();
    if (name.empty())
      BOOST_LOG(log::instance()) << "update::is_force--->安装程序地址无效: " << wide_to_utf8(upgrade_url);
    else if (folder)
      download_path = platform::from_path(*folder / platform::to_path(name + L".part"));
    // By now the answer is stored whatever the result, so has_new_version can be true although
    // this returns false.
    return parsed.upgrade == 2;
  } catch (const reply_form_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "update::is_force-->exception";
    BOOST_LOG_SEV(log::instance(), log::error) << "update::is_force--->" << e.what();
  } catch (const xercesc::XMLException&) {
    BOOST_LOG_SEV(log::instance(), log::error) << "update::is_force-->exception";
  } catch (const io_error& e) {
    log_io_error(e);
  }
  return false;
}

// app_version starts at 0, so this is false until is_force has read a successful reply.
bool update::has_new_version() const { return app_version > client_version; }

void update::start_download() {
  std::lock_guard<std::mutex> hold(lock_);
  if (downloading_) {
    BOOST_LOG(log::instance()) << "update::start_download--->下载已在进行";
    return;
  }
  // The worker clears downloading_ in its last locked section, so once this thread holds the lock
  // and sees false, the worker needs the lock no more and the join can't deadlock. It is required
  // too: assigning to a std::thread that is still joinable ends the program.
  if (worker.joinable()) worker.join();  // ended already
  if (download_path.empty() || stopping_) return;

  download_job job;
  try {
    job.session = create_http_session();
  } catch (const io_error& e) {
    log_io_error(e);
    return;
  }
  job.url = upgrade_url;
  job.part_path = download_path;
  const fs::path folder = platform::to_path(download_path).parent_path();
  // The name is built from the version, not from the address, so that it fits installer_pattern:
  // 2.01 gives "Orvane_2.010.exe".
  job.installer_path = platform::from_path(folder / ("Orvane_" + version_text(app_version) + ".exe"));
  job.md5 = expected_md5;
  try {
    // The job is captured by value, so a later is_force can't change the address or MD5 under a
    // running download. lock_ stays held until this method returns, so even a very fast worker
    // can't clear downloading_ before it is set below.
    worker = std::thread([this, job] { __download(job); });
  } catch (const std::system_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "update::start_download--->" << e.what();
    return;
  }
  downloading_ = true;
  download_session_ = job.session;
}

bool update::wait_for_download(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate is tested before waiting and after each wake-up, so this returns at once when
  // nothing runs and ignores spurious wake-ups.
  return finished_.wait_for(hold, limit, [this] { return !downloading_; });
}

// Runs on the worker thread. Whatever the fetch or the check gives, it ends by clearing
// downloading_ and waking the waiters, so a failed download can be started again.
void update::__download(const download_job& job) {
  bool fetched = false;
  try {
    job.session->get_file(job.url, job.part_path);
    fetched = true;
  } catch (const io_error& e) {
    log_io_error(e);
    boost::system::error_code error;
    // The error code keeps a failed removal from throwing, which would end the program if it left
    // the thread.
    fs::remove(platform::to_path(job.part_path), error);
  }
  bool stopping = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A stop may come just after the fetch has succeeded, when aborting the session has nothing
    // left to interrupt; the flag then keeps the file from becoming an installer.
    stopping = stopping_;
  }
  if (fetched && !stopping) verify_installer(job);

  std::lock_guard<std::mutex> hold(lock_);
  downloading_ = false;
  download_session_.reset();
  finished_.notify_all();
}

void update::verify_installer(const download_job& job) {
  const fs::path part = platform::to_path(job.part_path);
  const fs::path installer = platform::to_path(job.installer_path);
  boost::system::error_code error;
  const std::string digest = lower(file_md5(job.part_path));
  // An empty digest is refused on its own, since it would otherwise equal an empty expected MD5.
  // Both sides are lowered, so "AB12" and "ab12" match.
  if (digest.empty() || digest != lower(wide_to_utf8(job.md5))) {
    BOOST_LOG(log::instance()) << "update::verify_installer--->MD5不符,删除 " << part.string();
    fs::remove(part, error);
    if (error) BOOST_LOG(log::instance()) << "文件重命名失败,错误原因:" << error.message();
    return;
  }
  // The mode is set while the file still has its ".part" name, so it is already executable when it
  // appears under a name that find_installer accepts. If this fails, the rename is skipped.
  fs::permissions(part, fs::owner_all, error);
  if (!error) fs::rename(part, installer, error);
  if (error) {
    BOOST_LOG(log::instance()) << "文件重命名失败,错误原因:" << error.message();
    return;
  }
  BOOST_LOG(log::instance()) << "update::verify_installer--->安装程序已就绪: " << installer.string();
  // Taken only for this assignment, because run_installer reads the name under the same lock; the
  // hashing and the file work above run without it.
  std::lock_guard<std::mutex> hold(lock_);
  installer_name = job.installer_path;
}

}  // namespace qel
