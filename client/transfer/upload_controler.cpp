/*
 * Turns records into engine tasks, runs them through a task list with limited slots and reacts to
 * the engine's events. Records come in through add_tasks or from the engine's stored list. An end
 * event posts the descriptive data and stores the finished entry, shows the task as stopped, or
 * removes a failed one. Callback work passes through gate_, and __schedule() follows the stopping
 * or ending of tasks so that queued ones move up. Where lock_ and the task list's lock are both
 * needed, lock_ is taken first.
 */
#include "client/transfer/upload_controler.h"

#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/files.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/records/number_text.h"
#include "client/transfer/console_line.h"
#include "client/transfer/engine_setup.h"
#include "client/transfer/list_files.h"
#include "client/transfer/upload_list.h"
#include "platform/files/replace_file.h"
#include "platform/folders/folders.h"
#include "platform/net/local_address.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/path.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

namespace qel {

namespace {

// Sent as every upload's Token.
const wchar_t upload_token[] = L"5be8f20c19d4a7e63f0b92d";

// The upload server's address for the post of an upload's descriptive data,
// behind the address the engine sent the parts to.
const wchar_t meta_path[] = L"/VEK_UP/clientupload.jsp";

// The classic locale keeps digit grouping out of the text: 1234 gives "1234" whatever the global
// locale is.
std::wstring decimal(int value) {
  std::wostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

// The leading decimal digits of the text (after blanks and a sign); 0 when
// there are none.
int leading_int(const std::wstring& text) {
  int value = 0;
  wstring_to_int(text, value, std::locale::classic());
  return value;
}

std::wstring custom_item(const ITS::VekTask& task, const wchar_t* key) {
  const auto found = task.Custom.find(key);
  return found == task.Custom.end() ? std::wstring() : found->second;
}

std::vector<view::record> one_record(const view::meta& record) {
  return std::vector<view::record>(1, view::copy_of(record));
}

// The bytes of a size in MiB as upload.xml keeps it (to its float's
// precision); 0 for a size that is not a count.
std::int64_t bytes_of_mib(double mib) {
  const double bytes = mib * 1048576.0;
  const double most = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  // The negated comparison also catches NaN, for which >= is false, besides negative sizes.
  if (!(bytes >= 0)) return 0;
  // As a double the largest int64 rounds up to 2^63, which no longer fits; hence >= and not >, as
  // llround could not return that value. An ordinary size such as 1.5 MiB gives 1572864.
  return bytes >= most ? std::numeric_limits<std::int64_t>::max() : std::llround(bytes);
}

}  // namespace

upload_controler::upload_controler(qel::view* view, ITS::IInternetTransformSystem* engine)
    : view_(view), owns_engine_(engine == nullptr) {
  // The engine is opened in the body and not in the initialiser list: tasks_, lock_ and gate_ are
  // declared after engine_, and they have to exist before the first callback arrives.
  engine_ = open_transfer_engine(engine, L"w", this, upload_engine_config());
}

upload_controler::~upload_controler() {
  // A post of descriptive data under way fails at once rather than hold the
  // callback below for as long as the site keeps silent.
  server_.abort();
  // No callback work starts from now on and the running one ends first; then
  // the engine (if ours) goes, with its callback thread.
  gate_.close();
  if (owns_engine_) ITS::IInternetTransformSystem::DeleteInstance(engine_);
}

// ---- operations of the UI thread ---------------------------------------------

void upload_controler::add_tasks(metas& records, const user& signed_in) {
  for (const view::meta& record : records) {
    // An upload that is listed already gets no second engine task. Its record still takes part in
    // the start attempt below, so adding a stopped upload again resumes it or puts it back in the
    // queue.
    if (tasks_.contains(record.id)) continue;
    ITS::VekTask task;
    __make_task(record, task, signed_in);
    const boost::shared_ptr<qel::task> item = boost::make_shared<qel::task>(task, task::queued, engine_);
    // The engine receives the record before __filter_queued can ask it to start the task.
    item->add(ITS::TaskUpload);
    tasks_.add(item);
  }
  __filter_queued(records);
}

void upload_controler::__filter_queued(metas& records) {
  metas queued;
  // start() is true for an upload that runs already too, so only records that did not get to run
  // are kept. With 2 free slots and 3 new records, the third one stays in records.
  for (const view::meta& record : records)
    if (!tasks_.start(record.id)) queued.push_back(record);
  records.swap(queued);
  if (view_) view_->set_count(tasks_.running_count());
}

void upload_controler::stop_tasks(const metas& records) {
  for (const view::meta& record : records) tasks_.stop(record.id);
  // The slots given back go to queued uploads at once. The ones just stopped have state -1, which
  // schedule() passes over.
  __schedule();
}

void upload_controler::end_tasks(const metas& records) {
  for (const view::meta& record : records) tasks_.end(record.id, true);
  __schedule();
  if (view_) view_->set_count(tasks_.running_count());
}

void upload_controler::query_uncomplete_tasks(metas& records, const user& signed_in) {
  records.clear();
  std::list<ITS::VekTask> stored;
  engine_->GetTaskList(stored, signed_in.display_name.c_str(), ITS::TaskUpload);
  for (ITS::VekTask& task : stored) {
    task.Gsid = signed_in.access_token;  // the engine does not keep it
    // add() refuses a key that is listed already, so an upload that is running keeps its task and
    // state when the stored list is read again; its record is returned all the same.
    tasks_.add(boost::make_shared<qel::task>(task, task::stopped, engine_));
    view::meta record;
    __fill_meta(task, record);
    records.push_back(record);
  }
}

// ---- the finished list ---------------------------------------------------------

void upload_controler::query_complete_tasks(metas& records, const user& signed_in) {
  records.clear();
  std::lock_guard<std::mutex> hold(lock_);
  __load_list(signed_in.display_name);
  for (const upload_xml::Uploaded& entry : uploads_.uploaded()) {
    view::meta record;
    record.file_path = utf8_to_wide(entry.path() + "/" + entry.name());
    record.file_size = bytes_of_mib(entry.size());
    record.id = utf8_to_wide(entry.uuid());
    records.push_back(record);
  }
}

void upload_controler::delete_complete_tasks(const metas& records, const user& signed_in) {
  std::lock_guard<std::mutex> hold(lock_);
  // Before the first read list_owner_ is empty and differs from every name, so the file is loaded
  // then as well.
  if (list_owner_ != signed_in.display_name) __load_list(signed_in.display_name);
  // This has to be a copy: entries below refers to the list inside uploads_, which the loop
  // changes in place.
  const upload_xml::Uploads::uploaded_sequence before = uploads_.uploaded();
  auto& entries = uploads_.uploaded();
  for (const view::meta& record : records) {
    const std::string uuid = wide_to_utf8(record.id);
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
      if (entry->uuid() != uuid) continue;
      // Erasing makes the iterator invalid, so the search ends here; each record removes the first
      // entry with its id, and an unknown id removes nothing.
      entries.erase(entry);
      break;
    }
  }
  if (update_complete(signed_in.display_name)) return;
  // The file keeps the entries: so does the list, or the next write would
  // drop them after all.
  entries = before;
  QEL_THROW(io_error, 0, "更新上传存储文件失败,返回码无意义");
}

void upload_controler::__load_list(const std::wstring& name) {
  // Nothing of an earlier read, or of another user, may stay: it would be
  // written into this user's file.
  uploads_.uploaded().clear();
  // The owner is set even if the file turns out missing or unreadable. The empty list then counts
  // as this user's, and the next finished upload is added without another read.
  list_owner_ = name;
  const boost::filesystem::path file = upload_list_file(name);
  const std::string text = read_file(platform::from_path(file));
  if (text.empty()) return;
  try {
    uploads_.uploaded() = parse_upload_list(text)->uploaded();
  } catch (const xml_schema::exception& e) {
    std::ostringstream detail;
    detail << e;
    BOOST_LOG_SEV(log::instance(), log::error) << "upload_controler::query_complete_tasks--->" << detail.str();
    // After a failed parse the list is empty, and the next update_complete would replace the file
    // with it; the old text is therefore handed over here, before any write.
    keep_unreadable_list(file, text);
  }
}

bool upload_controler::update_complete(const std::wstring& name) {
  std::string bytes;
  try {
    // The whole text is built in memory before the file is touched, so a serialisation error
    // leaves the stored list as it was.
    bytes = serialize_upload_list(uploads_);
  } catch (const std::exception& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "upload_controler::update_complete--->" << e.what();
    throw;
  }
  const boost::filesystem::path file = upload_list_file(name);
  if (!platform::replace_file(file.string(), bytes, platform::ordinary_file_mode)) {
    BOOST_LOG_SEV(log::instance(), log::error) << "upload_controler::update_complete--->写文件失败";
    BOOST_LOG_SEV(log::instance(), log::error) << file.string() << ": " << std::strerror(errno);
    return false;
  }
  return true;
}

// ---- engine callbacks ----------------------------------------------------------

void upload_controler::VekTaskEndHandler(const ITS::VekTaskResult& result) {
  gate_.run(view_, "upload_controler::VekTaskEndHandler", [&] {
    console_line(decimal(result.Result) + L"\t" + result.Text + L"\t");
    // The handlers call __schedule() themselves as their last step; an exception on the way there
    // would skip it, which is why it is caught here and the call made up for.
    try {
      switch (result.Result) {
        case ITS::ResultSuccess: __on_finished(result); break;
        case ITS::ResultStopped: __on_stopped(result); break;
        case ITS::ResultFailed: __on_failed(result); break;
        default: break;
      }
    } catch (...) {
      report_current_exception(view_, "upload_controler::VekTaskEndHandler");
      __schedule();  // whatever failed, the queue goes on
    }
  });
}

void upload_controler::__on_finished(const ITS::VekTaskResult& result) {
  // Queries and deletions of finished uploads wait until the post and the write are over. Adding
  // and stopping uploads use only the task list's own lock and go on meanwhile.
  std::lock_guard<std::mutex> hold(lock_);
  // With false the task only leaves the list and gives back its slot; the engine is not asked to
  // delete anything.
  tasks_.end(result.Task.ID, false);
  if (view_) view_->set_count(tasks_.running_count());

  view::meta record;
  __fill_meta(result.Task, record);
  const std::string reply = __post_meta(record, result.Task.Url + meta_path);
  // An empty reply, from a failed post or a missing session, also ends up here: the upload has
  // left the task list but gets no entry in upload.xml.
  if (reply.find("true") == std::string::npos) {
    if (view_)
      view_->error(make_error<io_error>(1, utf8_to_gb2312("发送已上传元数据失败,错误原因:" + reply)));
    __schedule();  // the task has left the list: its slot is free
    return;
  }

  record.status = 0;
  const double mib = file_size_mb(record.file_path);
  // Both sizes come from the one figure: 3.5 MiB gives 3670016 bytes for the view and 3.5 for
  // upload.xml.
  record.file_size = bytes_of_mib(mib);
  const boost::filesystem::path file = platform::to_path(record.file_path);
  // The entry goes to the file of the user who added the upload, with what
  // that file holds.
  if (list_owner_ != record.user_name) __load_list(record.user_name);
  uploads_.uploaded().push_back(upload_xml::Uploaded(wide_to_utf8(record.title), static_cast<float>(mib),
                                                     file.parent_path().string(), wide_to_utf8(record.id)));
  // Caught here and not in VekTaskEndHandler, so that a failed write still lets the upload be
  // shown as finished below.
  try {
    // Not written: the entry stays listed and the next write stores it.
    update_complete(record.user_name);
  } catch (...) {
    report_current_exception(view_, "upload_controler::VekTaskEndHandler");
  }
  if (view_) view_->show_item(view::copy_of(record), view::kind_finished_upload);
  __schedule();
}

// No slot is given back here: for a stop asked for through stop_tasks, task_list::stop has lowered
// the count already, and this event only informs the view.
void upload_controler::__on_stopped(const ITS::VekTaskResult& result) {
  __fill_meta(result.Task, scratch_);
  scratch_.status = 3;
  if (view_) view_->show_list(one_record(scratch_), view::kind_transfers);
}

void upload_controler::__on_failed(const ITS::VekTaskResult& result) {
  // Unlike a finished upload, a failed one is also stopped and deleted in the engine.
  tasks_.end(result.Task.ID, true);
  if (view_) {
    view_->set_count(tasks_.running_count());
    view_->error(make_error<io_error>(2, utf8_to_gb2312(wide_to_utf8(result.Text)))
                 << extrinfo_record(result.Task.ID));
  }
  __schedule();
}

void upload_controler::VekTaskProgHandler(const ITS::VekTaskProg& progress) {
  gate_.run(view_, "upload_controler::VekTaskProgHandler", [&] {
    view::up_down record;
    record.id = progress.ID;
    // Scaled for the view: a Percent of 5000 becomes 50, and a Speed of 2048 becomes 2.
    record.percent = progress.Percent / 100;
    record.speed = progress.Speed / 1024;
    record.total_size = progress.FileSize;
    record.status = 2;
    // A report whose scaled speed is 0 is dropped, so the view gets no progress call for it.
    if (record.speed != 0 && view_) view_->show_progress(record, view::kind_transfers);
  });
}

void upload_controler::VekTaskStatusHandler(const ITS::VekTaskStatus& status) {
  gate_.run(view_, "upload_controler::VekTaskStatusHandler", [&] {
    console_line(status.Text + L"\t");
    if (status.Kind != ITS::StatusTaskStart) return;
    scratch_.id = status.Task.ID;
    scratch_.status = 2;
    if (view_) view_->show_list(one_record(scratch_), view::kind_transfers);
  });
}

// ---- settings ------------------------------------------------------------------

void upload_controler::update(Subject* subject) {
  // For a subject of another type the cast gives null, and the limits stay as they are.
  const config_controler* settings = dynamic_cast<const config_controler*>(subject);
  if (!settings) return;
  tasks_.set_max_running(settings->maxupcount);
  shutdown_after_uploads_ = settings->shuttype == 2;
  // Scheduling at once also checks the shutdown condition: if nothing runs and nothing can start,
  // the view hears of it now and not only after some later upload ends.
  if (shutdown_after_uploads_) __schedule();
}

// ---- helpers -------------------------------------------------------------------

void upload_controler::__make_task(const view::meta& record, ITS::VekTask& task, const user& signed_in) const {
  // ID and VideoID get the same value on purpose: the engine's events are matched by ID, while
  // task_list searches by VideoID. If they differed, finished and failed uploads would not be
  // found and their slots would stay taken.
  task.ID = record.id;
  task.LocalPath = record.file_path;
  task.ExData.Format = platform::from_path(platform::to_path(record.file_path).extension());
  // The extension comes with its dot, so ".mp4" becomes "mp4"; a file without an extension keeps
  // an empty format.
  if (!task.ExData.Format.empty()) task.ExData.Format.erase(0, 1);
  task.Token = upload_token;
  task.Gsid = signed_in.access_token;
  task.Type = ITS::TaskUpload;
  task.User = signed_in.display_name;
  task.VideoID = record.id;
  task.ExData.IsDelete = false;
  task.ExData.Title = record.title;
  task.ExData.Path = record.file_path;
  task.ExData.Dsacrip = record.description;
  task.ExData.Tag = record.tags;
  task.ExData.UserId = signed_in.user_id;
  task.ExData.UserType = decimal(record.user_type);
  task.ExData.Cp = decimal(record.cp);
  task.ExData.Priva = L"public";
  task.ExData.Md5 = record.md5;
  task.ExData.Vtype = decimal(record.video_type);
  task.ExData.NodeID = record.node_id;
  task.ExData.SvrIp = record.server_ip;
  task.ExData.AlbumId = record.album_id;
  task.ExData.ParterId = record.partner_id;
  task.ExData.EventId = record.event_id;
  task.ExData.Share = decimal(record.share);
  // The engine's record holds this number as text, and __fill_meta reads it back with leading_int:
  // 12 travels as "12".
  task.ExData.CatId = decimal(record.category_id);
  task.ExData.FileSize = record.file_size;
  // Of these three items __fill_meta reads back pid and eid, so their keys must stay the same in
  // both methods.
  task.Custom.emplace(L"name", record.activity.name);
  task.Custom.emplace(L"pid", record.activity.app_key);
  task.Custom.emplace(L"eid", record.activity.event_id);
}

// Largely the way back from __make_task. Fields it does not assign, such as status, keep the
// caller's value, so the end handlers set status after this call.
void upload_controler::__fill_meta(const ITS::VekTask& task, view::meta& record) const {
  record.title = task.ExData.Title;
  record.description = task.ExData.Dsacrip;
  record.file_path = task.ExData.Path;
  record.category_id = leading_int(task.ExData.CatId);
  record.tags = task.ExData.Tag;
  record.user_id = task.ExData.UserId;
  record.user_name = task.User;
  record.privacy = task.ExData.Priva;
  record.is_original = leading_int(task.ExData.Share);
  record.access_token = task.Gsid;
  record.id = task.ID;
  record.file_ext = task.ExData.Format;
  record.file_size = task.ExData.FileSize;
  // The one field that does not come from the task: this machine's address, looked up again on
  // each call.
  record.ip = utf8_to_wide(__local_ip());
  record.raw_md5 = task.ExData.Md5;
  record.activity.app_key = custom_item(task, L"pid");
  record.activity.event_id = custom_item(task, L"eid");
}

std::string upload_controler::__post_meta(const view::meta& record, const std::wstring& url) {
  if (!server_.http()) return std::string();
  try {
    // Only io_error is turned into an empty reply; other exceptions pass through __on_finished to
    // the catch in VekTaskEndHandler.
    return server_.uploadmeta(record, url);
  } catch (const io_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "upload_controler::__post_meta--->"
                                               << boost::diagnostic_information(e);
    if (view_) view_->error(make_error<io_error>(1, std::string()));
    return std::string();
  }
}

std::string upload_controler::__local_ip() {
  const std::string address = platform::net::local_ipv4_address();
  return address == "0.0.0.0" ? std::string() : address;
}

void upload_controler::__schedule() {
  const bool started = tasks_.schedule();
  const int running = tasks_.running_count();
  // When the last upload ends and none is queued, schedule() gives false and running is 0, so the
  // view receives -1 and then 0. An upload started just now holds the -1 back even if it has ended
  // before the count is read. Stopped uploads do not hold it back.
  if (!started && shutdown_after_uploads_ && view_ && running == 0) view_->set_count(-1);
  if (view_) view_->set_count(running);
}

}  // namespace qel
