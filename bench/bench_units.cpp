// The engine's digest and history store and the client's video-list reader,
// called directly and timed.
//
//   bench_units file PATH MIB        writes MIB MiB of varied bytes to PATH
//   bench_units md5 PATH             the engine's digest of the whole file
//   bench_units parts PATH           the engine's part plan for the file and
//                                    the digest of each part, as an upload does
//   bench_units history DIR          one saved event with 1,000 tasks stored,
//                                    beside a plain write of the same bytes
//   bench_units readers              a 1 MiB video-list reply read repeatedly
//
// Prints "name value" lines.
#include "client/webapi/video_parser.h"
#include "engine/history_format.h"
#include "engine/md5.h"
#include "engine/setting.h"
#include "engine/task_exec.h"
#include "engine/task_history.h"
#include "engine/task_save.h"
#include "engine/task_watch.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int WriteFile(const char* path, long mib) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint32_t> block((1 << 20) / 4);
  std::uint32_t state = 2463534242u;
  for (long i = 0; i < mib && out; ++i) {
    for (std::uint32_t& word : block) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      word = state;
    }
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
  }
  return out ? 0 : 1;
}

int Md5(const char* path) {
  std::string hex;
  const Clock::time_point start = Clock::now();
  const bool ok = tarvex::Md5OfFile(path, 0, -1, [] { return false; }, hex);
  std::printf("md5_seconds %.6f\nmd5 %s\n", Since(start), hex.c_str());
  return ok ? 0 : 1;
}

int Parts(const char* path) {
  tarvex::TaskInfo task;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  task.FileSize = static_cast<std::int64_t>(in.tellg());
  tarvex::TaskExec::SplitParts(task);
  std::printf("part_size %lld\npart_num %d\n", static_cast<long long>(task.PartSize), task.PartNum);
  double seconds = 0;
  for (int i = 0; i < task.PartNum; ++i) {
    const std::int64_t offset = i * task.PartSize;
    const std::int64_t length = std::min(task.PartSize, task.FileSize - offset);
    std::string hex;
    const Clock::time_point start = Clock::now();
    if (!tarvex::Md5OfFile(path, offset, length, [] { return false; }, hex)) return 1;
    seconds += Since(start);
    std::printf("part %d %lld %lld %s\n", i + 1, static_cast<long long>(offset), static_cast<long long>(length),
                hex.c_str());
  }
  std::printf("parts_md5_seconds %.6f\n", seconds);
  return 0;
}

// A task like those the client adds: an upload with its descriptive texts.
tarvex::TaskInfo StoredTask(int i) {
  tarvex::TaskInfo task;
  task.ID = "task" + std::to_string(i);
  task.Type = i % 2 ? ITS::TaskDownload : ITS::TaskUpload;
  task.User = "bench";
  task.LocalPath = "/home/bench/videos/clip" + std::to_string(i) + ".mp4";
  task.VideoID = "XMTIz" + std::to_string(i);
  task.TotalMd5 = "0123456789abcdef0123456789abcdef";
  task.PartNum = 10;
  task.PartSize = 20000000;
  task.Prog = "1111100000";
  task.Extra.Title = "a clip of the benchmark number " + std::to_string(i);
  task.Extra.Tag = "bench";
  task.Extra.UserId = "42";
  return task;
}

// A history file of `tasks` stored tasks, written at once: the element the
// store writes for one task, repeated with other IDs.
bool FillHistory(const std::string& path, int tasks) {
  {
    tarvex::TaskHistory one;
    const tarvex::TaskInfo task = StoredTask(0);
    if (!tarvex::CreateHistoryFile(path) || one.Load(path) != 0) return false;
    one.InsertTask(task);
    if (!one.SaveTask(task)) return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string::size_type from = text.find("<Task>");
  const std::string::size_type to = text.rfind("</Task>");
  const std::string id = ">" + StoredTask(0).ID + "<";
  if (from == std::string::npos || to == std::string::npos || text.find(id, from) == std::string::npos) return false;
  const std::string element = text.substr(from, to + 7 - from);
  std::string all;
  for (int i = 0; i < tasks; ++i) {
    std::string copy = element;
    copy.replace(copy.find(id), id.size(), ">" + StoredTask(i).ID + "<");
    all += copy;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text.substr(0, from) << all << text.substr(to + 7);
  return static_cast<bool>(out);
}

// The floor of a saved event: the same bytes written plainly beside the file,
// flushed, renamed over a file of their own, and the folder flushed, as every
// save of the history is.
double PlainWrite(const std::string& dir, const std::string& bytes) {
  const std::string file = dir + "/floor.xml";
  const std::string temporary = file + ".tmp";
  const Clock::time_point start = Clock::now();
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && folder >= 0 && ::fsync(folder) == 0;
  if (folder >= 0) ::close(folder);
  const double seconds = Since(start);
  if (!ok) {
    std::perror("bench_units: the plain write failed");
    std::exit(1);
  }
  return seconds;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int History(const std::string& dir) {
  const std::string path = dir + "/history.xml";
  const int tasks = 1000;
  tarvex::TaskHistory store;
  if (!FillHistory(path, tasks) || store.Load(path) != tasks) {
    std::fprintf(stderr, "bench_units: the history of %d tasks was not made\n", tasks);
    return 1;
  }

  // A run of the middle task: its start and plan, then one saved event per
  // part end, each followed by the floor: a plain write of the bytes it saved.
  tarvex::TaskSave saver(&store);
  tarvex::TaskInfo running = StoredTask(tasks / 2);
  running.PartNum = 40;
  saver.Notify(tarvex::EventTaskStart, running.ID.c_str(), &running);
  running.Prog.assign(static_cast<std::size_t>(running.PartNum), '0');
  saver.Notify(tarvex::EventRequestEnd, running.ID.c_str(), &running);
  std::vector<double> events;
  std::vector<double> floors;
  for (int i = 0; i < running.PartNum; ++i) {
    tarvex::PartInfo part;
    part.index = i;
    part.result = tarvex::PartDone;
    const Clock::time_point start = Clock::now();
    saver.Notify(tarvex::EventPartEnd, running.ID.c_str(), &part);
    events.push_back(Since(start));
    std::ifstream in(path, std::ios::binary);
    floors.push_back(PlainWrite(dir, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
  }
  tarvex::TaskHistory reread;
  tarvex::TaskInfo saved;
  if (reread.Load(path) != tasks || !reread.GetTask(running.ID, &saved) ||
      saved.Prog != std::string(static_cast<std::size_t>(running.PartNum), '1')) {
    std::fprintf(stderr, "bench_units: the saved events did not reach the history file\n");
    return 1;
  }
  std::printf("history_event_seconds %.6f\nhistory_floor_seconds %.6f\nhistory_file_bytes %lld\n", Median(events),
              Median(floors), static_cast<long long>(std::ifstream(path, std::ios::ate).tellg()));
  return 0;
}

// A video-list reply of about 1 MiB: items like the site's, with varied texts.
std::string VideoListReply(int& items) {
  std::string body;
  items = 0;
  while (body.size() < (1u << 20) - 400) {
    const std::string n = std::to_string(items++);
    body += "<video><uuid>XMTIzNDU2Nzg" + n + "</uuid><title><![CDATA[第" + n +
            "个视频 & a title]]></title><thumbpath>http://img.example.com/thumb/" + n +
            ".jpg</thumbpath><username>user" + n + "</username><playcount>" + n + "1</playcount><commentcount>" +
            n + "</commentcount><timespan>" + n + "5</timespan><bitdefault>shd</bitdefault></video>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><status>true</status><total>" +
         std::to_string(items) + "</total><totalpages>1</totalpages><data>\n" + body + "</data></root>";
}

int Readers() {
  xercesc::XMLPlatformUtils::Initialize();  // as the client's start does
  int items = 0;
  const std::string reply = VideoListReply(items);
  long records = 0;
  int rounds = 0;
  const Clock::time_point start = Clock::now();
  while (rounds < 3 || Since(start) < 1.0) {
    const qel::videos_parser parsed(reply);
    if (static_cast<int>(parsed.items.size()) != items) return 1;
    records += static_cast<long>(parsed.items.size());
    ++rounds;
  }
  const double seconds = Since(start);
  std::printf("reply_bytes %zu\nreply_records %d\nrecords_per_second %.0f\nreply_seconds %.6f\n", reply.size(), items,
              records / seconds, seconds / rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "file" && argc == 4) return WriteFile(argv[2], std::atol(argv[3]));
  if (what == "md5" && argc == 3) return Md5(argv[2]);
  if (what == "parts" && argc == 3) return Parts(argv[2]);
  if (what == "history" && argc == 3) return History(argv[2]);
  if (what == "readers" && argc == 2) return Readers();
  std::fprintf(stderr, "usage: bench_units file PATH MIB | md5 PATH | parts PATH | history DIR | readers\n");
  return 2;
}
