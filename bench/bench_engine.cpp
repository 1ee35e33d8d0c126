// One download or upload through the engine library's factory, as the client
// runs it, timed from the task's own events.
//
//   bench_engine download INFO_FILE WORK_DIR
//   bench_engine upload INFO_FILE WORK_DIR FILE
//
// INFO_FILE is what bench_site wrote. The engine keeps its history and log in
// WORK_DIR; a download writes its part files there. The configuration is the
// client's: ParallelParts, PartSize and Timeout left at 0 (the engine's own
// defaults). Prints "name value" lines: bytes, seconds of each stage, the
// task's result, and the process's peak resident memory (VmHWM, KiB).
#include "engine/include/its.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }  // ASCII

std::map<std::string, std::string> ReadInfo(const std::string& path) {
  std::map<std::string, std::string> info;
  std::ifstream in(path);
  std::string name;
  std::string value;
  while (in >> name >> value) info[name] = value;
  return info;
}

// Peak resident memory of this process, KiB (0 when unknown).
long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Times of the first event of each status kind (the last for a part's end) and the end.
class Timeline : public ITS::IVekTaskCallBack {
 public:
  void VekTaskEndHandler(const ITS::VekTaskResult& result) override {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = Clock::now();
    result_ = result.Result;
    text_ = std::string(result.Text.begin(), result.Text.end());
    ended_ = true;
    done_.notify_all();
  }
  void VekTaskProgHandler(const ITS::VekTaskProg&) override {}
  void VekTaskStatusHandler(const ITS::VekTaskStatus& status) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    if (status.Kind == ITS::StatusPartEnd || !seen_.count(status.Kind)) seen_[status.Kind] = now;
  }

  void Begin() { begin_ = Clock::now(); }
  bool Wait(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, limit, [this] { return ended_; });
  }
  // Seconds from the event of kind `from` (-1: the start call) to kind `to` (-1: the end).
  double Between(int from, int to) const {
    const Clock::time_point a = from < 0 ? begin_ : At(from);
    const Clock::time_point b = to < 0 ? end_ : At(to);
    return std::chrono::duration<double>(b - a).count();
  }
  int Result() const { return result_; }
  const std::string& Text() const { return text_; }

 private:
  Clock::time_point At(int kind) const {
    const auto found = seen_.find(kind);
    return found == seen_.end() ? begin_ : found->second;
  }

  std::mutex mutex_;
  std::condition_variable done_;
  bool ended_ = false;
  int result_ = -1;
  std::string text_;
  Clock::time_point begin_;
  Clock::time_point end_;
  std::map<int, Clock::time_point> seen_;
};

ITS::IInternetTransformSystem* Open(const std::map<std::string, std::string>& info, const std::string& dir,
                                    Timeline& timeline) {
  ITS::IInternetTransformSystem* engine = ITS::IInternetTransformSystem::CreateInstance();
  if (!engine || engine->Init(Wide(dir + "/history.xml").c_str()) != ITS::InitReady) return nullptr;
  engine->SetLogDir(Wide(dir).c_str());
  ITS::VekTaskConfig config;
  config.ServerUrl = Wide(info.at("server_url"));
  config.UploadPath = Wide(info.at("upload_path"));
  config.VideoAddressUrl = Wide(info.at("video_address_url"));
  config.CheckMd5Url = Wide(info.at("check_md5_url"));
  engine->SetConfig(config);
  engine->SetCallBack(&timeline);
  return engine;
}

int Run(ITS::IInternetTransformSystem* engine, const ITS::VekTask& task, Timeline& timeline) {
  const bool upload = task.Type == ITS::TaskUpload;
  if (upload) {
    engine->AddUploadTask(task);
  } else {
    engine->AddDownloadTask(task);
  }
  timeline.Begin();
  engine->StartTask(task);
  if (!timeline.Wait(std::chrono::seconds(600))) {
    std::fprintf(stderr, "bench_engine: the task did not end within 600 s\n");
    return 1;
  }
  std::printf("result %d\n", timeline.Result());
  std::printf("total_seconds %.6f\n", timeline.Between(-1, -1));
  if (upload) {
    std::printf("md5_seconds %.6f\n", timeline.Between(ITS::StatusMd5Start, ITS::StatusMd5End));
    std::printf("request_seconds %.6f\n", timeline.Between(ITS::StatusMd5End, ITS::StatusRequestAnswered));
    std::printf("parts_seconds %.6f\n", timeline.Between(ITS::StatusRequestAnswered, -1));
  } else {
    std::printf("request_seconds %.6f\n", timeline.Between(-1, ITS::StatusRequestAnswered));
    std::printf("parts_seconds %.6f\n", timeline.Between(ITS::StatusRequestAnswered, -1));
  }
  std::printf("peak_kib %ld\n", PeakKib());
  if (timeline.Result() != ITS::ResultSuccess) {
    std::fprintf(stderr, "bench_engine: the task failed: %s\n", timeline.Text().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool download = argc == 4 && std::strcmp(argv[1], "download") == 0;
  const bool upload = argc == 5 && std::strcmp(argv[1], "upload") == 0;
  if (!download && !upload) {
    std::fprintf(stderr, "usage: bench_engine download INFO_FILE WORK_DIR | upload INFO_FILE WORK_DIR FILE\n");
    return 2;
  }
  const std::map<std::string, std::string> info = ReadInfo(argv[2]);
  const std::string dir = argv[3];
  Timeline timeline;
  ITS::IInternetTransformSystem* engine = Open(info, dir, timeline);
  if (!engine) {
    std::fprintf(stderr, "bench_engine: the engine did not start\n");
    return 1;
  }
  ITS::VekTask task;
  // A fresh ID per run: the site would take a second upload of one ID as a
  // resumed one whose parts it holds already.
  task.ID = upload ? Wide("benchupload" + std::to_string(getpid())) : L"benchdownload";
  task.User = L"bench";
  if (upload) {
    task.Type = ITS::TaskUpload;
    task.LocalPath = Wide(argv[4]);
    task.Gsid = L"bench-token";
    task.ExData.UserId = L"1";
    task.ExData.Title = L"bench";
  } else {
    task.Type = ITS::TaskDownload;
    task.VideoID = L"bench";
    task.LocalPath = Wide(dir + "/");
  }
  const int status = Run(engine, task, timeline);
  ITS::IInternetTransformSystem::DeleteInstance(engine);
  return status;
}
