/*
 * Supplies the parts the headless window and skin tests share: the path of a test skin's
 * config.xml, the joined text of the log files, and an application running on a headless back end.
 */
#include "tests/platform/skin_fixture.h"

#include "client/core/files.h"
#include "platform/folders/folders.h"
#include "tests/support/temp_dir.h"

#include <boost/filesystem/operations.hpp>

namespace qel_test {

std::atomic<int> counted_record::alive{0};

std::wstring test_skin_config(const std::string& name) {
  return platform::from_path(boost::filesystem::path(QEL_TEST_SKINS) / name / "config.xml");
}

std::string log_text() {
  namespace fs = boost::filesystem;
  const fs::path folder = platform::to_path(qel::app_data_folder());
  std::string all;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") all += slurp(entry.path());
  }
  return all;
}

headless_ui::headless_ui() {
  auto backend = std::make_unique<platform::ui::headless_backend>();
  // Taken before the move empties the local pointer; app_ owns the back end, so ui() is good only
  // while app_ lives.
  backend_ = backend.get();
  app_ = std::make_unique<platform::ui::application>(std::move(backend));
}

headless_ui::~headless_ui() = default;

}  // namespace qel_test
