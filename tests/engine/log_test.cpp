// The engine log is process-wide; each case runs in a process of its own.
#include "engine/log.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using tarvex::Log;

// Entries come in no particular order, so the callers rely on the folder holding a single file.
std::vector<fs::path> LogFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// The lines of a file, each with its CR LF.
std::vector<std::string> Lines(const fs::path& file) {
  const std::string text = qel_test::slurp(file);
  std::vector<std::string> lines;
  std::string::size_type from = 0;
  // Cuts after each '\n' and moves from just past it. For "a\r\nb" one line is found and from
  // stops at 3 while the size is 4, so the check below reports the unfinished line.
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end + 1 - from));
    from = end + 1;
  }
  EXPECT_EQ(from, text.size()) << "the file ends inside a line";
  return lines;
}

// Matches 20 characters, a 19-character local date and time plus a tab.
const std::string kStamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\t)";

TEST(EngineLog, NothingIsWrittenBeforeAFileIsOpen) {
  EXPECT_FALSE(Log::Instance().IsOpen());
  EXPECT_EQ(0, Log::Instance().Print(Log::Info, "%s", "lost"));
}

TEST(EngineLog, LinesAndFileName) {
  const fs::path dir = qel_test::fresh_dir("log");
  Log& log = Log::Instance();
  log.Acquire();
  ASSERT_EQ(1, log.OpenInFolder(dir.string()));
  // Print returns a positive count once a file is open and 0 while none is.
  EXPECT_GT(log.Print(Log::Info, "%s start \"%s\"", "T1", "/tmp/a b"), 0);
  log.Print(Log::Warn, "w %d", 7);
  log.Print(Log::Error, "e %lld", -1LL);

  const auto files = LogFiles(dir);
  ASSERT_EQ(1u, files.size());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "_%Y_%m_%d.log", &local);
  const std::string name = files[0].filename().string();
  // Only the end of the name is fixed; the length test requires something in front of the date.
  EXPECT_TRUE(name.size() > std::strlen(date) && name.compare(name.size() - std::strlen(date), std::string::npos, date) == 0)
      << name;

  const auto lines = Lines(files[0]);
  ASSERT_EQ(3u, lines.size());
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(kStamp + "\\[INFO\\]\tT1 start \"/tmp/a b\"\r\n"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(kStamp + "\\[WARN\\]\tw 7\r\n"))) << lines[1];
  // Level tags are four letters wide, hence ERRO, which keeps the text at the same column in every
  // line.
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(kStamp + "\\[ERRO\\]\te -1\r\n"))) << lines[2];
}

// Acquire and Release count the engines that share the log. The file belongs to whoever opened it
// first and closes when the count falls to zero.
TEST(EngineLog, OneFilePerProcessUntilTheLastEngineReleasesIt) {
  const fs::path first = qel_test::fresh_dir("first");
  const fs::path second = qel_test::fresh_dir("second");
  Log& log = Log::Instance();
  log.Acquire();  // two engines
  log.Acquire();
  ASSERT_EQ(1, log.OpenInFolder(first.string()));
  EXPECT_EQ(0, log.OpenInFolder(second.string()));  // the second engine keeps the first file
  EXPECT_TRUE(LogFiles(second).empty());

  log.Release();  // one engine gone: the other still logs
  EXPECT_GT(log.Print(Log::Info, "still"), 0);
  log.Release();  // the last one closes the file
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(0, log.Print(Log::Info, "lost"));
  // Just "still" was written; the message after the last release left no trace.
  EXPECT_EQ(1u, Lines(LogFiles(first).at(0)).size());

  log.Acquire();  // a later engine opens a file again
  EXPECT_EQ(1, log.OpenInFolder(second.string()));
  EXPECT_GT(log.Print(Log::Info, "again"), 0);
  log.Release();
}

TEST(EngineLog, FailedOpenIsReportedAndALaterCallTriesAgain) {
  const fs::path dir = qel_test::fresh_dir("log");
  Log& log = Log::Instance();
  log.Acquire();
  EXPECT_EQ(0, log.OpenInFolder((dir / "missing").string()));
  EXPECT_FALSE(log.IsOpen());
  // The failed open leaves the engine's hold in place, so no second Acquire is needed. A trailing
  // slash on the folder is accepted.
  EXPECT_EQ(1, log.OpenInFolder(dir.string() + "/"));
  EXPECT_GT(log.Print(Log::Info, "x"), 0);
  EXPECT_EQ(1u, LogFiles(dir).size());
}

TEST(EngineLog, LongMessagesAreCutOnACharacterBoundary) {
  const fs::path dir = qel_test::fresh_dir("log");
  Log& log = Log::Instance();
  log.Acquire();
  ASSERT_EQ(1, log.OpenInFolder(dir.string()));
  const std::string ascii(3000, 'x');
  // The limit of 1023 counts the whole line: 27 bytes of stamp, tag and tab, 994 of message and 2
  // of CR LF.
  EXPECT_EQ(1023, log.Print(Log::Info, "%s", ascii.c_str()));
  std::string chinese;
  for (int i = 0; i < 1000; ++i) chinese += "\xe4\xbb\xbb";  // 3 bytes each
  log.Print(Log::Info, "%s", chinese.c_str());

  const auto lines = Lines(LogFiles(dir).at(0));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1023u, lines[0].size());
  EXPECT_EQ(std::string(994, 'x') + "\r\n", lines[0].substr(27));
  // Drops the 27 bytes in front and the CR LF, 29 in all. The 994 bytes of room hold 331
  // characters of 3 bytes; the one byte left over stays unused rather than taking part of a
  // character.
  const std::string cut = lines[1].substr(27, lines[1].size() - 29);
  EXPECT_EQ(993u, cut.size());  // 331 whole characters
  EXPECT_EQ(chinese.substr(0, 993), cut);
}

TEST(EngineLog, LinesOfManyThreadsStayWhole) {
  const fs::path dir = qel_test::fresh_dir("log");
  Log& log = Log::Instance();
  log.Acquire();
  ASSERT_EQ(1, log.OpenInFolder(dir.string()));
  constexpr int kThreads = 8, kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &log] {
      // Each thread has its own letter and its own length, from 100 to 450, so a line mixed from
      // two threads can't match.
      const std::string body(100 + t * 50, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) log.Print(Log::Info, "%d %d %s", t, i, body.c_str());
    });
  for (auto& thread : threads) thread.join();

  const auto lines = Lines(LogFiles(dir).at(0));
  ASSERT_EQ(std::size_t(kThreads * kLines), lines.size());
  std::set<std::pair<int, int>> seen;
  // The thread number is matched as one digit, which holds for up to ten threads.
  const std::regex line(kStamp + R"(\[INFO\]\t(\d) (\d+) ([a-z]+)\r\n)");
  for (const auto& text : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    const int t = std::stoi(m[1]);
    EXPECT_EQ(std::string(100 + t * 50, static_cast<char>('a' + t)), m[3].str());
    seen.insert({t, std::stoi(m[2])});
  }
  // The line count alone could hide a lost line behind a doubled one; 2400 distinct pairs of
  // thread and index rule that out.
  EXPECT_EQ(std::size_t(kThreads * kLines), seen.size());
}

}  // namespace
