// The temporary folder of one test process.
//
// test_main makes a fresh folder before any test runs and points TMPDIR and the
// XDG folders (cache, config, documents, runtime) into it, so that nothing a test does
// reaches the user's own folders. The folder is removed at the end unless
// QEL_KEEP_TEST_DIR is set.
//
// Thread safety: test_dir() may be called from any thread once main has started.
#pragma once

#include <boost/filesystem/path.hpp>
#include <string>

namespace qel_test {

// The process's temporary folder.
const boost::filesystem::path& test_dir();

// A fresh sub-folder of test_dir() with the given name (created, emptied first).
boost::filesystem::path fresh_dir(const std::string& name);

// Writes bytes to a file, creating it or replacing its content.
void write_file(const boost::filesystem::path& file, const std::string& bytes);

// The whole content of a file, or "" when it cannot be read.
std::string slurp(const boost::filesystem::path& file);

}  // namespace qel_test
