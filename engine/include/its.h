// The transfer engine's public interface, shared by the engine library
// (libtarvex.so) and the client that loads it.
//
// Everything the library exports lives in the namespace ITS: the engine
// interface with its factory and destroyer, the callback interface the caller
// implements, and six plain records that cross the library boundary by value.
// The records hold standard-library strings, vectors and maps, so both sides
// must be built with the same compiler and run-time library. The layout of every
// record (fields in order) and the slot order of both interfaces are part of the
// contract: do not reorder them.
//
// Thread safety: the records are plain values (one thread at a time per object).
// The engine's operations may be called from any of the caller's threads; the
// callback's operations are called on the engine's own callback thread.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define ITS_API __attribute__((visibility("default")))
#else
#define ITS_API
#endif

namespace ITS {

// Result codes of IInternetTransformSystem::Init.
enum InitResult {
  InitReady = 0,
  InitSocketsFailed = 1,        // the socket library did not start
  InitHistoryNotCreatable = 2,  // the history file neither existed nor could be created
  InitHistoryNotLoaded = 3,     // the history file could not be loaded
};

// Task types (VekTask::Type).
enum TaskType { TaskUpload = 0, TaskDownload = 1 };

// Final results of a task (VekTaskResult::Result).
enum TaskResult { ResultSuccess = 0, ResultStopped = 1, ResultFailed = 2 };

// Kinds of status event (VekTaskStatus::Kind); 1 is never sent.
enum StatusKind {
  StatusTaskStart = 0,
  StatusFileSize = 2,
  StatusMd5Start = 3,
  StatusMd5End = 4,
  StatusRequestSent = 5,
  StatusRequestAnswered = 6,
  StatusPartStart = 7,
  StatusPartEnd = 8,
};

// Extra data of a task: an upload's descriptive data, a download's results.
struct ITS_API VekTaskExData {
  std::wstring Title;
  std::wstring Path;
  std::wstring Dsacrip;  // the upload's description (spelled so)
  std::wstring CatId;
  std::wstring Tag;
  std::wstring UserId;
  std::wstring UserType;
  std::wstring Cp;
  std::wstring Priva;
  std::wstring Md5;  // whole-file MD5, 32 lower-case hex; filled by the engine for uploads
  std::wstring FileStatu;
  std::wstring Vtype;
  std::wstring NodeID;
  std::wstring SvrIp;
  std::wstring AlbumId;
  std::wstring ParterId;
  std::wstring EventId;
  std::wstring Token;
  std::wstring Share;
  std::wstring Format;      // download: the stream format the engine chose
  int Duration = 0;         // download: sum of the part durations
  int Quality = 0;          // upload: passed through; download: filled by the engine
  int PartNum = 0;          // download: number of parts
  bool IsDelete = false;    // upload: passed through
  std::int64_t FileSize = 0;
  std::vector<int> Durations;  // download: one duration per part, in part order

  VekTaskExData();
  VekTaskExData(const VekTaskExData& other);
  ~VekTaskExData();
  VekTaskExData& operator=(const VekTaskExData& other);
};

// One task as the caller sees it; tasks are named by ID, compared exactly.
struct ITS_API VekTask {
  std::wstring ID;
  std::wstring Token;
  std::wstring Url;
  std::wstring Gsid;  // upload: the user's access token; never stored in the history
  std::wstring User;
  std::wstring LocalPath;  // upload: the file to send; download: prefix of the part files
  std::wstring VideoID;
  int Type = 0;  // TaskType
  VekTaskExData ExData;
  std::map<std::wstring, std::wstring> Custom;  // the caller's own pairs, kept with the task

  VekTask();
  VekTask(const VekTask& other);
  ~VekTask();
  VekTask& operator=(const VekTask& other);
};

// The engine's configuration, given once after Init.
struct ITS_API VekTaskConfig {
  std::wstring ServerUrl;        // base URL of the transfer service
  std::wstring UploadPath;       // path behind an upload server's address
  std::wstring VideoAddressUrl;  // template; its first "#" stands for the video id
  std::wstring CheckMd5Url;      // template; its first "#" stands for the file's MD5
  std::wstring Reserved5;        // Reserved5 to Reserved9 are not read by the engine;
  std::wstring Reserved6;        // they keep the record's layout
  int Reserved7 = 0;
  int Reserved8 = 1;
  int Reserved9 = 1000;
  int Timeout = 0;              // ms; applied when above 0
  int ParallelParts = 0;        // applied when above 0
  std::int64_t PartSize = 0;    // bytes; applied when above 0

  VekTaskConfig();
  VekTaskConfig(const VekTaskConfig& other);
  ~VekTaskConfig();
  VekTaskConfig& operator=(const VekTaskConfig& other);
};

// One progress report of a running task.
struct ITS_API VekTaskProg {
  std::wstring ID;
  std::wstring VideoID;
  int Percent = 0;  // hundredths of a percent: 10000 when all bytes are acknowledged
  std::int64_t FileSize = 0;
  std::int64_t AckSize = 0;
  std::int64_t Speed = 0;  // bytes per second, never negative

  VekTaskProg();
  VekTaskProg(const VekTaskProg& other);
  ~VekTaskProg();
  VekTaskProg& operator=(const VekTaskProg& other);
};

// The end of a task.
struct ITS_API VekTaskResult {
  VekTask Task;
  int Result = 0;  // TaskResult
  std::wstring Text;

  VekTaskResult();
  VekTaskResult(const VekTaskResult& other);
  ~VekTaskResult();
  VekTaskResult& operator=(const VekTaskResult& other);
};

// A status event of a task (note: text before kind, unlike VekTaskResult).
struct ITS_API VekTaskStatus {
  VekTask Task;
  std::wstring Text;
  int Kind = 0;  // StatusKind

  VekTaskStatus();
  VekTaskStatus(const VekTaskStatus& other);
  ~VekTaskStatus();
  VekTaskStatus& operator=(const VekTaskStatus& other);
};

// Implemented by the caller; its operations run on the engine's callback thread
// and receive records that are valid only during the call.
class ITS_API IVekTaskCallBack {
 public:
  IVekTaskCallBack();
  IVekTaskCallBack(const IVekTaskCallBack& other);
  IVekTaskCallBack& operator=(const IVekTaskCallBack& other);

  virtual void VekTaskEndHandler(const VekTaskResult& result) = 0;
  virtual void VekTaskProgHandler(const VekTaskProg& progress) = 0;
  virtual void VekTaskStatusHandler(const VekTaskStatus& status) = 0;
};

// The engine. Every operation returns an int code and never throws.
class ITS_API IInternetTransformSystem {
 public:
  // A new engine in its initial state.
  static IInternetTransformSystem* CreateInstance();
  // Destroys the engine when the pointer is not null; always nulls the pointer.
  static void DeleteInstance(IInternetTransformSystem*& engine);

  IInternetTransformSystem();
  IInternetTransformSystem(const IInternetTransformSystem& other);
  IInternetTransformSystem& operator=(const IInternetTransformSystem& other);

  virtual int Init(const wchar_t* historyPath) = 0;  // InitResult
  virtual int SetLogDir(const wchar_t* folder) = 0;  // 1 when this call opened the log file
  virtual int SetCallBack(IVekTaskCallBack* callback) = 0;
  virtual int SetConfig(const VekTaskConfig& config) = 0;
  virtual int GetTaskList(std::list<VekTask>& tasks, const wchar_t* user, int type) = 0;
  virtual int AddUploadTask(const VekTask& task) = 0;
  virtual int AddDownloadTask(const VekTask& task) = 0;
  virtual int DeleteTask(const VekTask& task) = 0;
  virtual int ClearAll() = 0;
  virtual int StartTask(const VekTask& task) = 0;
  virtual int StopTask(const VekTask& task) = 0;
  virtual int IsReady() = 0;
  virtual int UpdateTaskToken(const VekTask& task) = 0;

 protected:
  virtual ~IInternetTransformSystem();
};

}  // namespace ITS
