// A client process for the crash test: it opens an engine on a history file,
// adds and starts one download, and then waits to be killed.
//
//   engine_download_child HISTORY LOG_DIR SERVER_URL UPLOAD_PATH VIDEO_URL MD5_URL ID VIDEO_ID USER FOLDER
//
// It links only the engine library and its header, as the client does. Exit
// status 2 when the engine could not be set up.
#include "engine/include/its.h"

#include <unistd.h>

#include <string>

namespace {

std::wstring Wide(const char* text) {
  const std::string narrow = text;
  return std::wstring(narrow.begin(), narrow.end());  // the test passes ASCII only
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 11) return 2;
  ITS::IInternetTransformSystem* engine = ITS::IInternetTransformSystem::CreateInstance();
  if (!engine || engine->Init(Wide(argv[1]).c_str()) != 0) return 2;
  engine->SetLogDir(Wide(argv[2]).c_str());

  ITS::VekTaskConfig config;
  config.ServerUrl = Wide(argv[3]);
  config.UploadPath = Wide(argv[4]);
  config.VideoAddressUrl = Wide(argv[5]);
  config.CheckMd5Url = Wide(argv[6]);
  config.Timeout = 4000;
  engine->SetConfig(config);

  ITS::VekTask task;
  task.ID = Wide(argv[7]);
  task.VideoID = Wide(argv[8]);
  task.User = Wide(argv[9]);
  task.LocalPath = Wide(argv[10]);
  task.Type = ITS::TaskDownload;
  engine->AddDownloadTask(task);
  engine->StartTask(task);
  for (;;) pause();  // until killed
}
