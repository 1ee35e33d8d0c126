// A fixture for tests that run tasks through TaskExec against the local
// transfer site: the engine's settings point at the site (short time-outs,
// small parts), each test gets a fresh folder, and tasks are made and run to
// their end with a recording watcher.
#pragma once

#include "engine/setting.h"
#include "engine/task_exec.h"
#include "tests/engine/recording_watch.h"
#include "tests/fakesite/transfer_site.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <chrono>

#include <memory>
#include <string>

namespace tarvex_test {

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qel_test::fresh_dir("transfer");
    tarvex::Setting& setting = tarvex::Setting::Instance();
    setting.Timeout = 4000;
    setting.Retries = 2;
    setting.ParallelParts = 2;
    setting.PartLimit = 50;
    setting.PartSize = 1000;
    setting.ServerUrl = site_.server_url();
    setting.UploadPath = site_.upload_path();
    setting.CheckMd5Url = site_.check_md5_url();
    setting.VideoAddressUrl = site_.video_address_url();
  }

  // Writes bytes into a file of the test folder; returns its path.
  std::string File(const std::string& name, const std::string& bytes) {
    const boost::filesystem::path path = dir_ / name;
    qel_test::write_file(path, bytes);
    return path.string();
  }

  tarvex::TaskInfo UploadTask(const std::string& path, const std::string& id = "up1") {
    tarvex::TaskInfo task;
    task.ID = id;
    task.Type = ITS::TaskUpload;
    task.LocalPath = path;
    task.Gsid = "token 1/2";
    task.User = "alice";
    task.Extra.UserId = "42";
    return task;
  }

  // A download into the test folder (LocalPath ends with the separator).
  tarvex::TaskInfo DownloadTask(const std::string& video_id, const std::string& id = "down1") {
    tarvex::TaskInfo task;
    task.ID = id;
    task.Type = ITS::TaskDownload;
    task.LocalPath = dir_.string() + "/";
    task.VideoID = video_id;
    return task;
  }

  // Runs the task to its end; the executor stays for the test to look at.
  tarvex::TaskExec& Run(const tarvex::TaskInfo& task,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    Begin(task);
    EXPECT_TRUE(watch_.WaitForEnd(limit)) << "the task did not end";
    return *exec_;
  }

  // Runs the task on an executor of its own, reporting to watch (for tables
  // of cases in one test).
  void RunWith(const tarvex::TaskInfo& task, RecordingWatch& watch) {
    tarvex::TaskExec exec(task);
    exec.AddWatcher(&watch);
    exec.Start();
    EXPECT_TRUE(watch.WaitForEnd()) << "the task did not end";
  }

  // Starts the task without waiting.
  tarvex::TaskExec& Begin(const tarvex::TaskInfo& task) {
    exec_ = std::make_unique<tarvex::TaskExec>(task);
    exec_->AddWatcher(&watch_);
    exec_->Start();
    return *exec_;
  }

  boost::filesystem::path dir_;
  fakesite::transfer_site site_;
  RecordingWatch watch_;
  std::unique_ptr<tarvex::TaskExec> exec_;  // destroyed before the watch and the site
};

}  // namespace tarvex_test
