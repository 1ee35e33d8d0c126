/*
 * Fetches one part into its file. Entry checks the part's index and looks for a stop, then leaves
 * the transfer to the client; every path ends in one EventPartEnd with the outcome in part_.
 */
#include "engine/thread_http_download.h"

#include "engine/log.h"
#include "engine/task_watch.h"
#include "platform/win32/file.h"

namespace tarvex {

namespace {

const char kNoSuchPart[] = "没有该分段的地址";

}  // namespace

ThreadHttpDownload::ThreadHttpDownload(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                                       const ClientOptions& options)
    : ThreadHttpTrans(part, task, executor, options) {}

// The start is reported only from here, so a part refused or stopped before its transfer ends
// without a start event.
void ThreadHttpDownload::OnLength(int, const std::int64_t* length) {
  part_.length = *length;
  Report(EventPartStart);
}

int ThreadHttpDownload::Entry() {
  Log::Instance().Print(Log::Info, "%s part %d download start", task_.ID.c_str(), part_.index);
  if (part_.index < 0 || part_.index >= static_cast<int>(task_.VideoList.size())) {
    part_.result = PartRefused;
    part_.error = kNoSuchPart;
  } else if (client_.Stopped()) {
    part_.result = PartStopped;
  } else {
    TakeResult(client_.client().GetToFile(part_.path, task_.VideoList[part_.index].Url));
    if (part_.result == PartDone) {
      part_.error.clear();
      // No length was announced: the size of the written file is used, or the last progress when
      // that file cannot be opened.
      if (part_.length < 0) {
        platform::file written;
        part_.length = written.open_for_reading(part_.path) ? written.size() : part_.progress;
      }
    }
  }
  Report(EventPartEnd);
  Log::Instance().Print(Log::Info, "%s part %d download end %d", task_.ID.c_str(), part_.index, part_.result);
  return 0;
}

}  // namespace tarvex
