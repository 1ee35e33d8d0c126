/*
 * Carries a download from the user's request to an entry in that user's list file. Requested
 * videos become tasks in tasks_, which starts them as slots allow; the end callback ends the task,
 * joins its parts under lock_ and then schedules the queue. The finished list in downloads_ has a
 * meaning only together with list_owner_, so the code that adds or removes entries first makes
 * sure that the right user's file is loaded. Calls into tasks_ stay outside lock_, and the work of
 * the engine's callbacks passes through gate_.
 */
#include "client/transfer/download_controler.h"

#include "client/controllers/config_controler.h"
#include "client/controllers/user.h"
#include "client/core/errors.h"
#include "client/core/guid.h"
#include "client/core/log.h"
#include "client/core/text.h"
#include "client/records/view.h"
#include "client/transfer/callback_gate.h"
#include "client/transfer/console_line.h"
#include "client/transfer/download_list.h"
#include "client/transfer/engine_setup.h"
#include "client/transfer/strategy.h"
#include "client/webapi/info_replies.h"
#include "client/webapi/server.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>
#include <list>
#include <stdexcept>

namespace qel {

namespace {

// The engine's quality number as the views show it.
std::wstring quality_label(int quality) {
  switch (quality) {
    case 0: return L"标清";
    case 1: return L"高清";
    case 2: return L"超清";
    default: return L"未知";
  }
}

// The folder with a final separator, so that part files go inside it.
std::wstring with_separator(std::wstring folder) {
  // An empty folder stays empty: a separator added to it would turn it into the root directory.
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  return folder;
}

// The entry of the video in the finished list, or end().
download_xml::downloads::downloaded_iterator find_entry(download_xml::downloads& list, const std::wstring& video_id) {
  // The list holds UTF-8 and the callers wide text, so the id is converted once, ahead of the
  // search.
  const std::string uuid = wide_to_utf8(video_id);
  return std::find_if(list.downloaded().begin(), list.downloaded().end(),
                      [&](const download_xml::downloaded& entry) { return entry.uuid() == uuid; });
}

}  // namespace

download_controler::download_controler(qel::server* server, qel::view* view, ITS::IInternetTransformSystem* engine)
    : view_(view), engine_(engine), owns_engine_(engine == nullptr), server_(server) {
  // Done in the body, when all members exist, because `this` is handed over here and the callbacks
  // use gate_, tasks_ and lock_. Ownership was settled from the argument, since engine_ now takes
  // the returned engine.
  engine_ = open_transfer_engine(engine, L"x", this);
}

download_controler::~download_controler() {
  // No callback may start its work from now on, and the one running ends
  // first; then the engine (if ours) goes, with its callback thread.
  gate_.close();
  if (owns_engine_) ITS::IInternetTransformSystem::DeleteInstance(engine_);
}

void download_controler::set_user(qel::user* user) { user_ = user; }

std::wstring download_controler::__username() const {
  // Read once into a local, so that a set_user between the null test and the use cannot change the
  // pointer.
  const qel::user* user = user_;
  return user ? user->username : std::wstring();
}

std::wstring download_controler::__download_folder() const {
  // The copy is made under the lock because update assigns the string on the thread that saves the
  // settings.
  std::lock_guard<std::mutex> hold(settings_lock_);
  return download_folder_;
}

// -- operations of the UI --

void download_controler::add_tasks(std::vector<view::down_video>& videos) {
  const std::wstring folder = with_separator(__download_folder());
  for (const view::down_video& video : videos) {
    // A listed video gets no second engine task, but it stays in `videos`, so __filter_queued
    // below still tries to start it.
    if (tasks_.contains(video.id)) continue;
    ITS::VekTask record = __make_task(video);
    record.LocalPath = folder;
    const boost::shared_ptr<task> added = boost::make_shared<task>(record, task::queued, engine_);
    // The engine gets the task before tasks_ lists it: once listed as queued, it can be started by
    // a __schedule on the callback thread.
    added->add(ITS::TaskDownload);
    tasks_.add(added);
  }
  __filter_queued(videos);
}

void download_controler::__filter_queued(std::vector<view::down_video>& videos) {
  std::vector<view::down_video> queued;
  for (const view::down_video& video : videos) {
    // A start that is refused leaves the video queued. With two free slots and three new videos,
    // the first two start and `videos` comes back with the third.
    if (!tasks_.start(video.id)) queued.push_back(video);
  }
  videos.swap(queued);
  if (view_) view_->set_count(tasks_.running_count());
}

void download_controler::stop_tasks(const std::vector<view::down_video>& videos) {
  // The whole batch is stopped before __schedule runs, so this call does not give a freed slot to
  // a queued video that it is about to stop as well.
  for (const view::down_video& video : videos) tasks_.stop(video.id);
  __schedule();
}

void download_controler::end_tasks(const std::vector<view::down_video>& videos) {
  for (const view::down_video& video : videos) tasks_.end(video.id, true);
  __schedule();
  if (view_) view_->set_count(tasks_.running_count());
}

void download_controler::query_complete_tasks(std::vector<view::down_video>& videos) {
  videos.clear();
  const bool signed_in = user_.load() != nullptr;
  const std::wstring username = __username();
  std::lock_guard<std::mutex> hold(lock_);
  if (!signed_in) {
    // The entries and their owner are dropped together, so the next use of the list has to read a
    // file again.
    downloads_.downloaded().clear();
    list_owner_.reset();
    return;
  }
  if (!__load_list(username)) QEL_THROW(io_error, 0, "查询已完成任务失败,返回码无意义");
  for (const download_xml::downloaded& entry : downloads_.downloaded()) {
    view::down_video video;
    // An entry keeps folder, title and format apart: "/v", "a" and "mp4" give "/v/a.mp4".
    video.set_path(utf8_to_wide(entry.path() + "/" + entry.title() + "." + entry.format()));
    video.set_quality(utf8_to_wide(entry.quality()));
    video.set_size(entry.size());
    video.set_part_count(entry.count());
    video.title = utf8_to_wide(entry.title());
    video.id = utf8_to_wide(entry.uuid());
    videos.push_back(video);
  }
}

bool download_controler::__use_list_of(const std::wstring& name) {
  // A list already held for this name costs no read. That includes the empty list left by a failed
  // parse, so false comes back only from the call that did the reading.
  return list_owner_ == name || __load_list(name);
}

bool download_controler::__load_list(const std::wstring& name) {
  // Nothing of an earlier read, or of another user, may stay: it would be
  // written into this user's file.
  downloads_.downloaded().clear();
  // There is no owner until the read is over: an exception other than the parse error caught below
  // leaves the list empty and unowned, and the next use reads the file again.
  list_owner_.reset();
  std::unique_ptr<download_xml::downloads> read;
  try {
    read = read_download_list(name);
  } catch (const xml_schema::exception& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "download_controler::query_complete_tasks--->" << e;
    // The empty list now counts as this user's, so that a finished download can still be added and
    // written; read_download_list has put the unreadable text aside.
    list_owner_ = name;
    return false;
  }
  downloads_.downloaded() = read->downloaded();
  list_owner_ = name;
  return true;
}

void download_controler::query_uncomplete_tasks(std::vector<view::down_video>& videos) {
  videos.clear();
  if (!user_.load()) return;
  std::list<ITS::VekTask> stored;
  engine_->GetTaskList(stored, __username().c_str(), ITS::TaskDownload);
  for (const ITS::VekTask& record : stored) {
    // Listed as stopped and not as queued, so the task waits for the user; add_tasks then finds
    // its id here and resumes it without making a second engine task.
    tasks_.add(boost::make_shared<task>(record, task::stopped, engine_));
    videos.push_back(__task_to_video(record));
  }
}

void download_controler::delete_complete_tasks(const std::vector<view::down_video>& videos) {
  const qel::user* user = user_;
  if (!user) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (!__use_list_of(user->username)) return;  // unreadable: nothing listed to take out
  // A file that cannot be written keeps its entries: so does the list, or the
  // next write would drop them after all.
  const download_xml::downloads::downloaded_sequence before = downloads_.downloaded();
  for (const view::down_video& video : videos) {
    // Searched afresh for each video, because an erase may invalidate iterators into the sequence.
    // An id that is not listed is passed over.
    const auto found = find_entry(downloads_, video.id);
    if (found != downloads_.downloaded().end()) downloads_.downloaded().erase(found);
  }
  try {
    __update_stroage();
  } catch (...) {
    downloads_.downloaded() = before;
    throw;
  }
}

download_xml::downloaded download_controler::query_play_item(const std::wstring& video_id) {
  const std::wstring username = __username();
  std::lock_guard<std::mutex> hold(lock_);
  // The result needs no branch: an unreadable file leaves the list empty, so the search below
  // finds nothing and the method throws.
  if (!username.empty()) __use_list_of(username);
  const auto found = find_entry(downloads_, video_id);
  if (found == downloads_.downloaded().end())
    throw std::runtime_error("download_controler::query_play_item--->逻辑错误,没有找到已下载的播放项");
  return *found;
}

void download_controler::query_download_info(const std::wstring& video_id, std::wstring& title,
                                             std::wstring& quality) {
  std::string reply;
  try {
    reply = server_->query_downvideo_info(video_id);
  } catch (const io_error& e) {
    BOOST_LOG_SEV(log::instance(), log::error) << "download_controler::query_download_info--->"
                                               << boost::diagnostic_information(e);
    if (view_) view_->error(e);
    return;
  }
  const std::unique_ptr<downvideoinfo_xml::Downvideoinfo> info = read_downvideoinfo_reply(reply);
  title = utf8_to_wide(info->data().title());
  const downvideoinfo_xml::VideoList& streams = info->data().videoList();
  // Tested from the best stream down, so a reply that offers both HD and plain streams gives the
  // HD label.
  if (streams.videoListSHD().present()) {
    quality = L"超清";
  } else if (streams.videoListHD().present()) {
    quality = L"高清";
  } else if (streams.videoList().present()) {
    quality = L"标清";
  }
}

// -- engine callbacks --

void download_controler::VekTaskEndHandler(const ITS::VekTaskResult& result) {
  gate_.run(view_, "download_controler::VekTaskEndHandler", [&] {
    const ITS::VekTask& record = result.Task;
    switch (result.Result) {
      case ITS::ResultSuccess:
        // False keeps the part files, which the join in __finish still needs; a failed or
        // user-ended task passes true.
        tasks_.end(record.VideoID, false);
        try {
          __finish(record);
        } catch (...) {
          // Handled here and not left to the gate, so that a failed join or list write still
          // reaches __schedule and the queue moves on.
          report_current_exception(view_, "download_controler::VekTaskEndHandler");
        }
        __schedule();
        break;
      case ITS::ResultStopped:
        // Only the row changes: stop_tasks and end_tasks schedule the queue themselves.
        __show_row(record, 3);
        break;
      case ITS::ResultFailed: {
        BOOST_LOG_SEV(log::instance(), log::error) << "download_controler::VekTaskEndHandler--->任务状态:失败";
        BOOST_LOG_SEV(log::instance(), log::error)
            << "download_controler::VekTaskEndHandler--->" << wide_to_utf8(record.VideoID) << ": "
            << wide_to_utf8(result.Text);
        tasks_.end(record.VideoID, true);
        io_error failed = make_error<io_error>(3, wide_to_utf8(result.Text));
        failed << extrinfo_record(record.VideoID);
        if (view_) view_->error(failed);
        __schedule();
        break;
      }
      default:
        BOOST_LOG_SEV(log::instance(), log::error)
            << "download_controler::VekTaskEndHandler--->unknown result " << result.Result;
    }
  });
}

// Joins the finished download's parts, lists it in download.xml and shows it.
// A failed join throws (code 3 with the video id) before anything is listed.
// A download.xml that cannot be written is thrown after the row is shown: the
// joined file exists and stays in the finished list, and the next write of
// the list records it.
void download_controler::__finish(const ITS::VekTask& task) {
  view::down_video video = __task_to_video(task);
  // The list of the user who added the download; of the one signed in now
  // for a task that names nobody.
  const std::wstring owner = task.User.empty() ? __username() : task.User;
  // Carries a list error past the end of the lock_ block, so that the view is called without the
  // lock.
  std::exception_ptr write_error;
  {
    std::lock_guard<std::mutex> hold(lock_);
    CCombineStrategy strategy(&downloads_, task.ExData.Durations, video);
    // A failure here is not held back like a list error: it leaves __finish at once and no
    // finished row appears.
    strategy.process();
    video.path = strategy.joined_file();
    video.title = utf8_to_wide(strategy.title());
    try {
      if (!owner.empty()) {
        // An unreadable file is kept aside and the list starts afresh.
        __use_list_of(owner);
        // The strategy works on downloads_ through the pointer it was given, so the list must be
        // this owner's by now; otherwise another user's entries would go into this file.
        strategy.update_xml_file(owner);
      } else {
        BOOST_LOG_SEV(log::instance(), log::warning)
            << "download_controler::VekTaskEndHandler--->no user: the download is not listed";
      }
    } catch (...) {
      write_error = std::current_exception();
    }
  }
  video.state = 0;
  if (view_) view_->show_item(view::copy_of(video), view::kind_transfers);
  if (write_error) std::rethrow_exception(write_error);
}

void download_controler::VekTaskProgHandler(const ITS::VekTaskProg& progress) {
  gate_.run(view_, "download_controler::VekTaskProgHandler", [&] {
    view::up_down record;
    record.id = progress.VideoID;
    record.total_size = progress.FileSize;
    record.percent = progress.Percent / 100;
    record.speed = progress.Speed / 1024;
    record.status = 2;
    // The speed was divided by 1024 above: 2048 is reported as 2, while 1000 has become 0 and
    // sends no report.
    if (record.speed != 0 && view_) view_->show_progress(record, view::kind_transfers);
  });
}

void download_controler::VekTaskStatusHandler(const ITS::VekTaskStatus& status) {
  gate_.run(view_, "download_controler::VekTaskStatusHandler", [&] {
    console_line(status.Text + L"\t");
    if (status.Kind == ITS::StatusRequestAnswered) __show_row(status.Task, 2);
  });
}

void download_controler::__show_row(const ITS::VekTask& task, int state) {
  // Both callers run inside gate_, one at a time, so scratch_ needs no lock of its own; the view
  // gets a copy, which leaves scratch_ free for the next row.
  scratch_ = __task_to_video(task);
  scratch_.state = state;
  if (view_) view_->show_list({view::copy_of(scratch_)}, view::kind_transfers);
}

// -- settings --

void download_controler::update(Subject* subject) {
  const config_controler* settings = dynamic_cast<const config_controler*>(subject);
  if (!settings) return;
  tasks_.set_max_running(settings->maxdowncount);
  {
    std::lock_guard<std::mutex> hold(settings_lock_);
    download_folder_ = settings->path;
  }
  shutdown_after_downloads_ = settings->shuttype == 2;
  // Scheduled at once, because with nothing left to run no later end event would come to send the
  // -1.
  if (shutdown_after_downloads_) __schedule();
}

// -- helpers --

ITS::VekTask download_controler::__make_task(const view::down_video& video) const {
  ITS::VekTask record;
  // __task_to_video builds the file path from this ID, so two videos with the same title do not
  // meet in one name.
  record.ID = make_guid_string();
  record.Token = L"huws";
  if (!video.image.empty()) record.Url = video.image;
  record.VideoID = video.id;
  record.Type = ITS::TaskDownload;
  // Kept with the task so that __finish can list the download for this user even when somebody
  // else has signed in meanwhile.
  record.User = __username();
  return record;
}

view::down_video download_controler::__task_to_video(const ITS::VekTask& task) {
  view::down_video video;
  // Relies on the final separator that add_tasks put on LocalPath: "/v/", "A1" and "mp4" give
  // "/v/A1.mp4", but "/v" would give "/vA1.mp4".
  video.set_path(task.LocalPath + task.ID + L"." + task.ExData.Format);
  video.set_quality(quality_label(task.ExData.Quality));
  video.set_size(task.ExData.FileSize);
  video.set_part_count(task.ExData.PartNum);
  video.id = task.VideoID;
  video.title = task.ExData.Title;
  return video;
}

void download_controler::__update_stroage() {
  const qel::user* user = user_;
  // Writes nothing when the signed-in user is not the list's owner, as after a set_user since the
  // load.
  if (!user || list_owner_ != user->username) return;
  write_download_list(downloads_, user->username);
}

void download_controler::__schedule() {
  const bool started = tasks_.schedule();
  // With the shutdown setting on, an idle list sends -1 and then 0; with one task still running
  // the view gets just 1.
  if (!started && shutdown_after_downloads_ && view_ && tasks_.running_count() == 0) view_->set_count(-1);
  if (view_) view_->set_count(tasks_.running_count());
}

}  // namespace qel
