/*
 * Sends one part of a file to the site together with its MD5. PartMd5 digests the stretch into
 * digest_, UploadPart sends that digest as a header and posts the same stretch, and ReadPartReply
 * judges the answer. Each later step runs only while part_.result is PartDone, so the first
 * failure or stop ends the work; EventPartEnd is sent in either case.
 */
#include "engine/thread_http_upload.h"

#include "engine/log.h"
#include "engine/md5.h"
#include "engine/reply_xml.h"
#include "engine/setting.h"
#include "engine/task_watch.h"
#include "engine/text.h"
#include "platform/win32/file.h"
#include "platform/win32/last_error.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace tarvex {

namespace {

// One part digest at a time in the whole process: the parts of every task are
// read from disk one after the other.
std::mutex& PartDigestLock() {
  // Allocated and never freed, so a worker still running while the process exits finds a live
  // mutex.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace

ThreadHttpUpload::ThreadHttpUpload(const PartInfo& part, const TaskInfo& task, ITaskWatch* executor,
                                   const ClientOptions& options)
    : ThreadHttpTrans(part, task, executor, options) {}

int ThreadHttpUpload::Entry() {
  Report(EventPartStart);
  PartMd5();
  // Catches a stop that came after the last check during the digest, before anything is sent.
  if (part_.result == PartDone && client_.Stopped()) part_.result = PartStopped;
  if (part_.result == PartDone) UploadPart();
  Report(EventPartEnd);
  return 0;
}

void ThreadHttpUpload::PartMd5() {
  std::lock_guard<std::mutex> guard(PartDigestLock());
  Log::Instance().Print(Log::Info, "%s part %d md5 start", task_.ID.c_str(), part_.index);
  platform::file file;
  Md5Read read = Md5Read::Failed;
  if (file.open_for_reading(part_.path)) {
    read = Md5OfOpenFile(file, part_.offset, part_.length, [this] { return client_.Stopped(); }, digest_);
  }
  if (read == Md5Read::Stopped) {
    part_.result = PartStopped;
  } else if (read != Md5Read::Whole) {
    // A digest of less than the part would describe bytes the site never gets.
    if (read == Md5Read::EndedEarly) platform::set_last_error(EIO);
    part_.result = PartFileError;
    // Read before the file is closed, since closing could replace the thread's last error.
    part_.error = GetLastErrorText();
  }
  file.close();
  Log::Instance().Print(Log::Info, "%s part %d md5 end %s", task_.ID.c_str(), part_.index, digest_.c_str());
}

void ThreadHttpUpload::UploadPart() {
  Log::Instance().Print(Log::Info, "%s part %d upload start", task_.ID.c_str(), part_.index);
  HttpClient& client = client_.client();
  client.AddHeader("guid", task_.ID);
  // Sent one higher than the index, while the text built for PostFile below uses the index as it
  // is: index 2 gives partindex 3 and a text ending in 2.
  client.AddHeader("partindex", std::to_string(part_.index + 1));
  client.AddHeader("partmd5", digest_);
  client.AddHeader("userid", task_.Extra.UserId);

  std::vector<char> reply(ReplyCapacity);
  // Goes in as the buffer's capacity and is then used as the length of the reply.
  int length = ReplyCapacity;
  const std::string url = Setting::Instance().GetUrl(UrlPartUpload, task_.Url.c_str());
  const int result = client.PostFile(url, reply.data(), length, part_.path,
                                     task_.ID + std::to_string(part_.index), part_.offset, part_.length);
  TakeResult(result);
  if (part_.result == PartDone) ReadPartReply(reply.data(), length);
  Log::Instance().Print(Log::Info, "%s part %d upload end %d", task_.ID.c_str(), part_.index, part_.result);
}

void ThreadHttpUpload::ReadPartReply(const char* reply, int length) {
  // The raw reply is stored first, so that a refusal without a readable status still has a text.
  part_.error.assign(reply, static_cast<std::size_t>(length));
  const ReplyXml xml(reply, length);
  std::string status;
  if (!xml.Find("Result/Status", status)) {
    part_.result = PartRefused;
    return;
  }
  // Any number but 0 means accepted. Text that does not start with a number reads as 0, so "1"
  // passes while "0" and "ok" are refused.
  if (std::atoi(status.c_str()) != 0) return;
  part_.result = PartRefused;
  std::string id;
  // Without an Id the flag keeps the value it had.
  if (xml.Find("Result/Error/Id", id)) part_.retryable = std::atoi(id.c_str()) == RetryableError;
  ReplyErrorText(xml, "Result/Error/Id", "Result/Error/Description", part_.error);
}

}  // namespace tarvex
