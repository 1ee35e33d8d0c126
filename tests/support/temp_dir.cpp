/*
 * Holds the path of the process's temporary folder and gives tests small file helpers. The path is
 * empty until main stores it through test_dir_storage, so fresh_dir must not be called before
 * that.
 */
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <iterator>

namespace qel_test {

namespace fs = boost::filesystem;

// A static inside the function is built on first use, so it does not depend on initialization
// order between source files.
fs::path& test_dir_storage() {
  static fs::path dir;
  return dir;
}

const fs::path& test_dir() { return test_dir_storage(); }

fs::path fresh_dir(const std::string& name) {
  const fs::path dir = test_dir() / name;
  // Clears what an earlier test or loop round left under the same name; a missing folder is no
  // error.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file.string(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file.string(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace qel_test
