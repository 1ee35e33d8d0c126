/*
 * Turns the client's error reports into plain values that a test can compare. One function runs an
 * action and maps its outcome to a code and text, with negative codes for outcomes that carry no
 * error record; the other joins the log files of the data folder into one string.
 */
#include "tests/support/client_checks.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "platform/folders/folders.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <exception>
#include <vector>

namespace qel_test {

namespace fs = boost::filesystem;

std::pair<int, std::string> thrown_io_error(const std::function<void()>& action) {
  try {
    action();
  } catch (const qel::io_error& e) {
    if (const qel::exception_param* param = qel::error_param(e)) return {param->code, param->message};
    return {-2, "no record"};
  } catch (const std::exception& e) {
    return {-3, e.what()};
  }
  return {-1, "no error"};
}

std::string client_log() {
  const fs::path folder = platform::to_path(qel::app_data_folder());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".log") files.push_back(entry.path());
  // Directory iteration has no fixed order. Sorting by path makes the text repeatable and lets the
  // file names decide which log comes first.
  std::sort(files.begin(), files.end());
  std::string text;
  for (const auto& file : files) text += slurp(file);
  return text;
}

}  // namespace qel_test
