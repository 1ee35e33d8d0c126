// The task-history file, loaded as the engine loads it at start: every task
// read into a record, a damaged file kept aside. The records are then listed.
#include "engine/task_history.h"
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = boost::filesystem;
  const fs::path dir = fs::path(qel_fuzz::scratch_dir()) / "history";
  fs::remove_all(dir);  // the files a damaged history leaves aside
  fs::create_directories(dir);
  const std::string path = (dir / "history.xml").string();
  qel_fuzz::write_bytes(path, data, size);

  tarvex::TaskHistory history;
  history.Load(path);
  history.ForEachTask([](const tarvex::TaskInfo& task) { return !task.ID.empty() || true; });
  return 0;
}
