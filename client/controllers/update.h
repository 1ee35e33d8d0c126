// qel::update: the client's self-update.
//
// At start-up the application object calls, in this order:
//   remove_old_installers()  deletes the running version's installer and the
//                            installers started before (".started" files);
//   find_installer()         true when a newer installer waits in the data
//                            folder (a whole name "Orvane_2.NNN.exe");
//   run_installer(true)      starts it silently ({path, "/S"}) after renaming
//                            it to "<name>.started", so a failing installer is
//                            never run twice; true when it started, and the
//                            client must then end at once with exit code 0;
//   is_force()               asks the site (POST http://<site host>/app/update)
//                            whether an update is required (upgrade 2);
//   has_new_version()        the site's version is newer than 2.0;
//   start_download()         when both were true: fetches the installer on a
//                            worker thread into "<URL's last element>.part",
//                            checks its MD5 and only then names it
//                            "Orvane_<version, 3 decimals>.exe" (mode 0700),
//                            for the next start to find.
// Every failure is logged and leaves nothing runnable; the client runs on.
//
// Versions are written with three decimals and a point whatever the user's
// locale. The destructor aborts a download in progress and joins the worker.
//
// The installer is started through the program starter given at
// construction (platform::start_detached by default; tests give a double).
//
// Thread safety: every operation runs on one thread (the UI thread); the
// worker uses copies of what it needs and its own HTTP session.
#pragma once

#include "client/controllers/update_step.h"

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel {

class http_session;

class update : public update_steps {
 public:
  // The running client's version.
  static constexpr float client_version = 2.0f;

  // Starts a program that outlives the client: 0, or an errno value.
  using program_starter =
      std::function<int(const boost::filesystem::path& program, const std::vector<std::string>& arguments)>;

  explicit update(program_starter start = {});
  ~update() override;
  update(const update&) = delete;
  update& operator=(const update&) = delete;

  void remove_old_installers() override;
  bool find_installer() override;
  bool run_installer(bool silent) override;
  bool is_force() override;
  bool has_new_version() const override;
  // Does nothing while a download runs, or when is_force named no installer.
  void start_download() override;

  // Waits, at most `limit`, until no download runs; true when none does.
  bool wait_for_download(std::chrono::milliseconds limit);

 private:
  // What the worker needs, copied when it starts.
  struct download_job {
    boost::shared_ptr<http_session> session;
    std::wstring url;
    std::wstring part_path;
    std::wstring installer_path;
    std::wstring md5;
  };

  void __download(const download_job& job);
  void verify_installer(const download_job& job);

  program_starter start_program;
  std::thread worker;
  boost::shared_ptr<http_session> connection;  // is_force's; null when none could be made
  float app_version;
  std::wstring upgrade_url;
  std::wstring download_path;   // data folder + "/" + the URL's last element + ".part"; "" for none
  std::wstring installer_name;  // found: the file name; after a download: the full path
  std::wstring expected_md5;

  std::mutex lock_;  // guards the members below and installer_name once a worker runs
  std::condition_variable finished_;
  bool downloading_ = false;
  bool stopping_ = false;
  boost::shared_ptr<http_session> download_session_;
};

}  // namespace qel
