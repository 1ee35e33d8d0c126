// main() of every test program: gives the process a temporary folder of its own
// (see temp_dir.h) before GoogleTest runs.
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qel_test {
boost::filesystem::path& test_dir_storage();
}

int main(int argc, char** argv) {
  namespace fs = boost::filesystem;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qel-test-XXXXXX";
  if (!mkdtemp(&pattern[0])) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path dir(pattern);
  qel_test::test_dir_storage() = dir;
  fs::create_directories(dir / "cache");
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "documents");
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::owner_all);
  setenv("TMPDIR", dir.string().c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir / "cache").string().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (dir / "documents").string().c_str(), 1);
  // The client's one-copy lock and socket live there.
  setenv("XDG_RUNTIME_DIR", (dir / "runtime").string().c_str(), 1);

  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  if (!std::getenv("QEL_KEEP_TEST_DIR")) {
    boost::system::error_code ec;
    fs::remove_all(dir, ec);
  }
  return result;
}
