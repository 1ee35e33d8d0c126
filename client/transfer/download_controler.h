// qel::download_controler: drives every download of the client. It owns one
// transfer engine (history file <data folder>/x), turns the videos the user
// asks for into engine tasks under a qel::task_list (at most the settings'
// maxdowncount run at once), receives the engine's end, progress and status
// events, joins each finished download and records it in the user's
// download.xml, and reports everything to the download view (kind 7). It
// observes the settings for the number of parallel downloads, the download
// folder and the shutdown after all transfers (shuttype 2).
//
//   qel::download_controler downloads(&server, &download_view, nullptr);
//   downloads.set_user(&user);
//   settings.attach(&downloads);
//   downloads.add_tasks(videos);   // videos: the ones left queued
//
// Reports to the view: show_list (one record: state 2 once the engine's
// request is answered, state 3 after a stop), show_progress (at 1 KiB/s or
// more), show_item (a joined and listed download, state 0), error (a failed
// task or join: code 3 with the video id under qel::tag_extrinfo; any other
// failure inside a callback with its own record), set_count (the running
// count; -1 first when shuttype is 2 and nothing is left to run).
//
// Failures of the UI's operations (qel::io_error, code 0):
//   query_complete_tasks  "查询已完成任务失败,返回码无意义" for a download.xml that
//                         does not parse (the list is then empty);
//   delete_complete_tasks download.xml's write errors (download_list.h), the
//                         entries then staying listed;
//   query_download_info   a transport error goes to view->error, the outputs
//                         stay; a reply that does not parse throws the
//                         binding's xml_schema::exception;
//   query_play_item       std::runtime_error for an id that is not listed.
//
// Lifetime: an engine created here is destroyed first by the destructor
// (tasks stop and resume later from the history), so no callback reaches a
// destroyed controller; a callback already running is waited for. An engine
// handed in stays its owner's, who must destroy it before the controller.
// The view, server, user and settings must outlive the controller.
//
// Thread safety: the UI's operations on one thread (the UI thread); the three
// callbacks on the engine's callback thread; update on the thread that saves
// the settings. `lock_` guards the finished list and download.xml (the join of
// a finished download runs under it); the task list locks itself; the two are
// never held together.
//
// The finished list in memory always belongs to one named user's file: it is
// read before an entry is added or removed when it holds another user's file
// or none yet, so a download that ends before the UI asked for the list keeps
// the entries already there, and a user switch never writes one user's
// entries into another's file. A finished download is listed in the file of
// the user who added it (the task's User), as the upload side does.
#pragma once

#include "client/core/observer.h"
#include "client/records/transfer_records.h"
#include "client/transfer/callback_gate.h"
#include "client/transfer/download.hxx"
#include "client/transfer/task_list.h"
#include "engine/include/its.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class server;
class user;
class view;

class download_controler : public ITS::IVekTaskCallBack, public Observer {
 public:
  // Sets up `engine`, or a new one when it is null. Throws what the URL
  // table and the data folder throw (engine_setup.h).
  download_controler(qel::server* server, qel::view* view, ITS::IInternetTransformSystem* engine);
  ~download_controler() override;
  download_controler(const download_controler&) = delete;
  download_controler& operator=(const download_controler&) = delete;

  // The signed-in user whose sign-in name names the tasks and download.xml.
  void set_user(qel::user* user);

  // Hands the videos not yet listed to the engine, then starts each one that
  // a free slot allows (a stopped one resumes); `videos` keeps those queued.
  void add_tasks(std::vector<view::down_video>& videos);
  // Stops the tasks (they stay listed), then starts queued ones.
  void stop_tasks(const std::vector<view::down_video>& videos);
  // Stops and deletes the tasks with their part files, then starts queued ones.
  void end_tasks(const std::vector<view::down_video>& videos);
  // Reads the user's download.xml afresh: `videos` and the finished list get
  // its entries (none when the file is missing, empty or unreadable).
  void query_complete_tasks(std::vector<view::down_video>& videos);
  // The engine's stored downloads of the user, listed as stopped tasks.
  void query_uncomplete_tasks(std::vector<view::down_video>& videos);
  // Takes the videos out of the finished list and writes download.xml. When
  // the file cannot be written the list keeps them and the write's
  // qel::io_error is thrown.
  void delete_complete_tasks(const std::vector<view::down_video>& videos);
  // A copy of the finished list's entry of the video.
  download_xml::downloaded query_play_item(const std::wstring& video_id);
  // The title and best quality ("超清", "高清", "标清") the site offers for the
  // video; quality stays when the reply lists no stream.
  void query_download_info(const std::wstring& video_id, std::wstring& title, std::wstring& quality);

  void VekTaskEndHandler(const ITS::VekTaskResult& result) override;
  void VekTaskProgHandler(const ITS::VekTaskProg& progress) override;
  void VekTaskStatusHandler(const ITS::VekTaskStatus& status) override;

  void update(Subject* subject) override;

 private:
  ITS::VekTask __make_task(const view::down_video& video) const;
  static view::down_video __task_to_video(const ITS::VekTask& task);
  void __filter_queued(std::vector<view::down_video>& videos);
  void __finish(const ITS::VekTask& task);
  // Makes downloads_ hold the download.xml of `name`, read afresh unless it
  // holds it already; under lock_. False when the file does not parse (the
  // list is then empty, the text kept aside by read_download_list).
  bool __use_list_of(const std::wstring& name);
  bool __load_list(const std::wstring& name);
  void __update_stroage();
  void __schedule();
  void __show_row(const ITS::VekTask& task, int state);
  std::wstring __username() const;
  std::wstring __download_folder() const;

  qel::view* const view_;
  std::atomic<qel::user*> user_{nullptr};
  ITS::IInternetTransformSystem* engine_;
  const bool owns_engine_;
  std::mutex lock_;  // the finished list and download.xml
  download_xml::downloads downloads_;
  std::optional<std::wstring> list_owner_;  // whose download.xml downloads_ holds; none before a read
  view::down_video scratch_;  // callback thread only
  task_list tasks_;
  mutable std::mutex settings_lock_;
  std::wstring download_folder_;
  std::atomic<bool> shutdown_after_downloads_{false};
  qel::server* const server_;
  callback_gate gate_;  // the callbacks' work; closed by the destructor
};

}  // namespace qel
