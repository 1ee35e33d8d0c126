/*
 * Settles with the site whether a file must be sent and, if so, to which server. Entry runs
 * CheckMd5 first and calls PostRequest only when the upload is still needed and no stop was asked;
 * PostRequest leaves the reply to ReadRequestReply. The steps share the reply buffer, which each
 * exchange overwrites, and the worker's task copy, where they leave their results for the closing
 * event.
 */
#include "engine/thread_upload_request.h"

#include "engine/log.h"
#include "engine/reply_xml.h"
#include "engine/setting.h"
#include "engine/task_watch.h"
#include "engine/upload_form.h"
#include "platform/net/local_address.h"

#include <strings.h>

#include <cstdlib>

namespace tarvex {

namespace {

// An upload server's host as the reply may name it: a name or an IPv4 address,
// nothing that would change the URL built from it.
bool IsPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (const char c : host) {
    // Leaving out ":", "/", "@" and "?" means the reply cannot slip a port, path or user part into
    // the URL: "a.b/c" fails at the slash.
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

bool IsPort(const std::string& port) {
  // Five digits at most keep strtol clear of overflow: "65535" passes, while "65536" and "0" fail
  // the range check below.
  if (port.empty() || port.size() > 5) return false;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
  }
  const long number = std::strtol(port.c_str(), nullptr, 10);
  return number > 0 && number <= 65535;
}

}  // namespace

ThreadUploadRequest::ThreadUploadRequest(const TaskInfo& task, ITaskWatch* executor)
    : ThreadTaskRequest(task, executor, ReplyCapacity) {}

int ThreadUploadRequest::Entry() {
  Report(EventRequestStart, &task_);
  CheckMd5();
  Log::Instance().Print(Log::Info, "%s need upload %d", task_.ID.c_str(), needUpload_ ? 1 : 0);
  // A check that failed for a reason other than a stop leaves needUpload_ true, so the request is
  // still tried.
  if (!needUpload_) {
    task_.Status = StatusSuccess;  // the site already has the file
  } else if (Result() != HttpStopped) {
    PostRequest();
  }
  Report(EventRequestEnd, &task_);
  return 0;
}

void ThreadUploadRequest::CheckMd5() {
  Log::Instance().Print(Log::Info, "%s check md5 start", task_.ID.c_str());
  // Set before the exchange, because each early return below means that the upload goes ahead.
  needUpload_ = true;
  if (GetReply(Setting::Instance().GetUrl(UrlCheckMd5, task_.TotalMd5.c_str())) != HttpOk) return;
  Log::Instance().Print(Log::Info, "%s check md5 end", task_.ID.c_str());

  // A reply that is not XML or lacks the element leaves the upload needed.
  const ReplyXml reply(reply_.data(), replyLength_);
  std::string necessary;
  if (!reply.Find("root/data/NecessaryUpload", necessary)) return;
  std::string repeatId;
  if (reply.Find("root/data/repeatVideoId", repeatId)) task_.VideoID = repeatId;
  // Letter case does not matter, so "True" keeps the upload needed; another text, such as "false"
  // or "0", cancels it.
  if (strcasecmp(necessary.c_str(), "true") != 0) needUpload_ = false;
}

void ThreadUploadRequest::PostRequest() {
  std::string name;
  std::string extension;
  SplitFileName(task_.LocalPath, name, extension);
  HttpClient& client = client_.client();
  client.AddFormField("guid", FormEncode(task_.ID));
  client.AddFormField("filename", FormEncode(name));
  client.AddFormField("ext", FormEncode(extension));
  client.AddFormField("totalparts", std::to_string(task_.PartNum));
  client.AddFormField("totalmd5", FormEncode(task_.TotalMd5));
  client.AddFormField("size", std::to_string(task_.FileSize));
  client.AddFormField("gsid", FormEncode(task_.Gsid));
  client.AddFormField("userid", FormEncode(task_.Extra.UserId));
  client.AddFormField("clientip", FormEncode(platform::net::local_ipv4_address()));

  // A stored item's Url is used as the complete request URL, the form in which ReadRequestReply
  // saves it.
  const std::string url = task_.VideoList.empty() ? Setting::Instance().GetUrl(UrlUploadRequest, nullptr)
                                                  : task_.VideoList.front().Url;
  Log::Instance().Print(Log::Info, "%s post request %s", task_.ID.c_str(), url.c_str());
  if (PostReply(url) != HttpOk) {
    task_.Status = StatusFailed;
    task_.ErrorText = client.GetErrorText();
    return;
  }
  ReadRequestReply();
}

void ThreadUploadRequest::ReadRequestReply() {
  // Set first so that the early returns without a text of their own hand on the raw reply; a
  // success clears it at the end.
  task_.ErrorText = ReplyText();  // the detail of any failure below
  const ReplyXml reply(reply_.data(), replyLength_);
  std::string status;
  if (!reply.Find("Result/Status", status)) {
    task_.Status = StatusFailed;
    return;
  }
  // A status that is not a number becomes 0 here and so counts as a refusal.
  const int replyStatus = std::atoi(status.c_str());
  if (replyStatus == 0) {
    task_.Status = StatusFailed;
    std::string error;
    if (ReplyErrorText(reply, "Result/Error/Id", "Result/Error/Description", error)) task_.ErrorText = error;
    return;
  }

  std::string ip;
  std::string port;
  // All checks come before the first change to Url, VideoList or Prog, so a rejected reply leaves
  // these as the task brought them.
  if (!reply.Find("Result/IP", ip) || !reply.Find("Result/Port", port) || !IsPlainHost(ip) || !IsPort(port)) {
    task_.Status = StatusFailed;
    return;
  }
  std::string progress;
  // Status 2 says that the server holds parts already; without their list the worker could not
  // tell which, so the reply is refused.
  if (replyStatus == 2 && !reply.Find("Result/Progress", progress)) {
    task_.Status = StatusFailed;
    return;
  }
  task_.Url = "http://" + ip + ":" + port;
  if (task_.VideoList.empty()) {
    // A resumption sends its request to the same server.
    VideoItem server;
    server.Url = Setting::Instance().GetUrl(UrlUploadRequest, task_.Url.c_str());
    task_.VideoList.push_back(server);
  }
  // With another status the task keeps the Prog it came with.
  if (replyStatus == 2) task_.Prog = progress;
  task_.ErrorText = std::string();
}

}  // namespace tarvex
