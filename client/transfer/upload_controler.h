// qel::upload_controler: drives every upload of the client. The descriptive
// records of the upload-information editor (view::meta) become upload tasks of
// its own engine, kept in a task_list so that no more run at once than the
// settings' maxupcount. When the engine reports an upload finished, its
// descriptive data is posted to the upload server through the controller's own
// qel::server and, when the reply contains "true", the upload is recorded in
// the user's upload.xml and shown as finished (kind 6). Everything else goes to
// the view with kind 7. The key of an upload is the record's id, which is both
// ID and VideoID of its engine task; events are matched by the task's ID.
//
// With the settings' shuttype 2, a scheduling that starts nothing while no
// upload runs reports set_count(-1) before the running count.
//
// Errors reach the view's error operation: a failed task (code 2, the engine's
// text, the task's id as detail), a refused or failed post (code 1; a failed
// post gives two errors), and whatever a callback catches (list file writes).
// Queued uploads are scheduled after every end, whatever its outcome.
//
// The engine: one given to the constructor stays its owner's; one the
// controller created is destroyed first by the destructor (the engine keeps its
// tasks in its history file, <data folder>/w, so a new controller resumes them).
//
// Thread safety: add_tasks, stop_tasks, end_tasks and the queries run on the
// UI thread, update on the thread that saves the settings, the callbacks on the
// engine's callback thread. The task list has its own lock; `lock_` guards the
// finished list and its file (the end handler holds it through the post).
// Callbacks call the view on the engine's thread.
#pragma once

#include "client/core/observer.h"
#include "client/records/transfer_records.h"
#include "client/transfer/callback_gate.h"
#include "client/transfer/task_list.h"
#include "client/transfer/upload.hxx"
#include "client/webapi/server.h"
#include "engine/include/its.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class user;

class upload_controler : public ITS::IVekTaskCallBack, public Observer {
 public:
  using metas = std::vector<view::meta>;

  // `view` may be null (nothing is reported) and is not owned. With a null
  // `engine` the controller creates its own. Throws the URL table's and the
  // server's qel::io_error.
  explicit upload_controler(qel::view* view, ITS::IInternetTransformSystem* engine = nullptr);
  ~upload_controler() override;
  upload_controler(const upload_controler&) = delete;
  upload_controler& operator=(const upload_controler&) = delete;

  // New records become queued tasks; then every record is started if a slot
  // is free. `records` keeps those left queued.
  void add_tasks(metas& records, const user& signed_in);
  void stop_tasks(const metas& records);
  // Stops the tasks and deletes them from the engine.
  void end_tasks(const metas& records);
  // The engine's stored uploads of the user, listed as stopped tasks.
  void query_uncomplete_tasks(metas& records, const user& signed_in);

  // The user's finished uploads from upload.xml; the in-memory list becomes
  // the file's (empty when the file is missing, empty or unreadable). The
  // list is read again whenever another user's file is to be changed, and
  // before a finished upload is added to a file not read yet, so no entry is
  // written into another user's file and no earlier entry is lost.
  void query_complete_tasks(metas& records, const user& signed_in);
  // Removes the records' entries (by id) and rewrites the user's file. When
  // the file cannot be written the list keeps the entries and the
  // qel::io_error (code 0) "更新上传存储文件失败,返回码无意义" is thrown.
  void delete_complete_tasks(const metas& records, const user& signed_in);
  // Writes the finished list to <data folder>/<name>upload.xml; the caller
  // holds lock_. Throws the binding's serialisation error; a file that cannot
  // be written is logged ("写文件失败") and false returned, the list as it was.
  bool update_complete(const std::wstring& name);

  void VekTaskEndHandler(const ITS::VekTaskResult& result) override;
  void VekTaskProgHandler(const ITS::VekTaskProg& progress) override;
  void VekTaskStatusHandler(const ITS::VekTaskStatus& status) override;

  // Takes maxupcount and shuttype from the settings (a config_controler).
  void update(Subject* subject) override;

 private:
  void __make_task(const view::meta& record, ITS::VekTask& task, const user& signed_in) const;
  void __fill_meta(const ITS::VekTask& task, view::meta& record) const;
  void __filter_queued(metas& records);
  // The reply to the post of the record's descriptive data; "" when it failed
  // (reported to the view) or there is no session.
  std::string __post_meta(const view::meta& record, const std::wstring& url);
  // The first IPv4 address of an up, non-loopback interface; "" when none.
  static std::string __local_ip();
  void __schedule();
  // uploads_ := the user's file (empty when missing, empty or unreadable);
  // the caller holds lock_.
  void __load_list(const std::wstring& name);

  void __on_finished(const ITS::VekTaskResult& result);
  void __on_stopped(const ITS::VekTaskResult& result);
  void __on_failed(const ITS::VekTaskResult& result);

  qel::server server_;
  qel::view* view_;
  ITS::IInternetTransformSystem* engine_ = nullptr;
  bool owns_engine_ = false;
  task_list tasks_;
  view::meta scratch_;  // the callback thread's record of stop and status events
  std::atomic<bool> shutdown_after_uploads_{false};
  std::mutex lock_;
  upload_xml::Uploads uploads_;
  std::optional<std::wstring> list_owner_;  // whose file uploads_ holds; none before the first read
  callback_gate gate_;  // the callbacks' work; closed by the destructor
};

}  // namespace qel
