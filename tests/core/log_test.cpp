// Each case runs in a process of its own (one CTest entry a case), with a
// fresh data folder, since the logger is process-wide.
#include "client/core/files.h"
#include "client/core/log.h"
#include "platform/folders/folders.h"
#include "platform/log/log.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>
#include <vector>

namespace {

namespace fs = boost::filesystem;

fs::path data_folder() { return platform::to_path(qel::app_data_folder()); }

std::vector<fs::path> log_files(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".log") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string current_log() {
  const auto files = log_files(data_folder());
  return files.empty() ? std::string() : qel_test::slurp(files.back());
}

TEST(Log, LineFormatAndSeverities) {
  BOOST_LOG(qel::log::instance()) << "plain " << 42;
  BOOST_LOG_SEV(qel::log::instance(), qel::log::error) << "x::y()--->\xe5\xa4\xb1\xe8\xb4\xa5";
  BOOST_LOG_SEV(qel::log::instance(), static_cast<qel::log::severity_level>(7)) << "seven";

  std::istringstream lines(current_log());
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(3u, got.size());

  const std::string stamp = R"(\[\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\]:\S+)";
  EXPECT_TRUE(std::regex_match(got[0], std::regex("0: " + stamp + "<trace> - plain 42"))) << got[0];
  EXPECT_TRUE(std::regex_match(got[1], std::regex("1: " + stamp + "<error> - x::y\\(\\)--->.+")))
      << got[1];
  EXPECT_TRUE(std::regex_match(got[2], std::regex("2: " + stamp + "<7> - seven"))) << got[2];
}

TEST(Log, SeverityNames) {
  const char* names[] = {"trace", "debug", "info", "warning", "error", "fatal"};
  for (int i = 0; i < 6; ++i) {
    std::ostringstream out;
    out << static_cast<qel::log::severity_level>(i);
    EXPECT_EQ(names[i], out.str());
  }
}

TEST(Log, RotatesPastOneMebibyteIntoLogsFolder) {
  const std::string filler(1000, 'x');
  for (int i = 0; i < 1200; ++i) BOOST_LOG(qel::log::instance()) << filler;

  const auto collected = log_files(data_folder() / "logs");
  ASSERT_EQ(1u, collected.size());
  EXPECT_TRUE(std::regex_match(collected[0].filename().string(),
                               std::regex(R"(\d{8}_\d{6}_00000\.log)")));
  EXPECT_LE(fs::file_size(collected[0]), 1048576u + 2000u);

  const auto active = log_files(data_folder());
  ASSERT_EQ(1u, active.size());
  EXPECT_TRUE(std::regex_match(active[0].filename().string(), std::regex(R"(\d{8}_\d{6}_00001\.log)")));
}

TEST(Log, GoesOnAfterHighestCollectedNumber) {
  fs::create_directories(data_folder() / "logs");
  qel_test::write_file(data_folder() / "logs" / "20200101_000000_00042.log", "old\n");
  BOOST_LOG(qel::log::instance()) << "next";

  const auto active = log_files(data_folder());
  ASSERT_EQ(1u, active.size());
  EXPECT_TRUE(std::regex_match(active[0].filename().string(), std::regex(R"(\d{8}_\d{6}_00043\.log)")))
      << active[0];
}

// Another copy of the program that started in the same second has already
// written the file this one names: its lines stay, and this one's follow.
TEST(Log, AFileOfAnotherCopyIsAppendedTo) {
  fs::create_directories(data_folder());
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t <= now + 2; ++t) {
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d_%H%M%S_00000.log", std::localtime(&t));
    qel_test::write_file(data_folder() / name, "other copy\n");
  }
  BOOST_LOG(qel::log::instance()) << "this copy";

  std::string text;
  for (const fs::path& file : log_files(data_folder())) {
    const std::string content = qel_test::slurp(file);
    if (content.find("this copy") != std::string::npos) text = content;
  }
  EXPECT_EQ(0u, text.find("other copy\n")) << text;
  EXPECT_NE(std::string::npos, text.find("this copy")) << text;
  EXPECT_EQ(std::string::npos, text.find('\0')) << text;
}

TEST(Log, FailedSetUpDropsRecords) {
  // The data folder cannot be made: a file stands in its place.
  qel_test::write_file(qel_test::test_dir() / "Orvane", "not a folder");
  BOOST_LOG(qel::log::instance()) << "dropped";
  SUCCEED();
}

}  // namespace

// The platform layers log through their own hook; a program that links this
// logger gets their lines in its files, with the severity they were given.
TEST(Log, PlatformLinesJoinTheClientLog) {
  platform::log_line(platform::log_level::warning) << "power::x--->" << 3;
  const std::string text = current_log();
  EXPECT_NE(std::string::npos, text.find("<warning> - power::x--->3")) << text;
}
