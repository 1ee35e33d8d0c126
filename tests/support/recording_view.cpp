/*
 * Turns each view call into a view_call value and appends it to one list under a mutex. All the
 * overrides end in record_call, which stamps the calling thread and wakes waiters; error and
 * page_failed get there through record_error. Tests read the list as a copy through calls or block
 * in wait_for until it satisfies a predicate. show_list alone goes on to run the test's callback,
 * after its own call is in the list.
 */
#include "tests/support/recording_view.h"

#include "client/core/errors.h"

namespace qel_test {

void recording_view::show_list(const std::vector<record>& records, int kind) {
  view_call call;
  call.what = view_call::list;
  call.kind = kind;
  call.records = records;
  // Recorded before the callback runs, so calls the callback causes on this thread come later in
  // the list than the page that led to them.
  record_call(call);

  std::function<void(const view_call&)> callback;
  {
    // The callback is copied under the lock and run after it is released. It may cause further
    // view calls, which take the same non-recursive mutex and would deadlock if it were still
    // held.
    std::lock_guard<std::mutex> hold(lock_);
    callback = on_show_list_;
  }
  if (callback) callback(call);
}

void recording_view::show_progress(const qel::view::up_down& progress, int kind) {
  view_call call;
  call.what = view_call::progress;
  call.kind = kind;
  call.progress_record = progress;
  record_call(call);
}

void recording_view::error(const qel::exception_base& e) { record_error(e, 0, false); }

void recording_view::page_failed(const qel::exception_base& e, int kind) { record_error(e, kind, true); }

// Copies code, message and detail out of the exception, so the recorded call does not depend on
// the exception's lifetime. A missing record leaves has_record false and the code at 0.
void recording_view::record_error(const qel::exception_base& e, int kind, bool page) {
  view_call call;
  call.what = view_call::error;
  call.kind = kind;
  call.page_failure = page;
  if (const qel::exception_param* param = qel::error_param(e)) {
    call.has_record = true;
    call.code = param->code;
    call.message = param->message;
  }
  if (const std::wstring* detail = qel::error_extrinfo(e)) call.detail = *detail;
  call.io_error = dynamic_cast<const qel::io_error*>(&e) != nullptr;
  record_call(call);
}

void recording_view::show_item(const record& item, int kind) {
  view_call call;
  call.what = view_call::item;
  call.kind = kind;
  call.records.push_back(item);
  record_call(call);
}

void recording_view::set_count(int count) {
  view_call call;
  call.what = view_call::count;
  call.count_value = count;
  record_call(call);
}

void recording_view::remove_video(const std::wstring& id) {
  view_call call;
  call.what = view_call::removal;
  call.removed_id = id;
  record_call(call);
}

void recording_view::on_show_list(std::function<void(const view_call&)> callback) {
  std::lock_guard<std::mutex> hold(lock_);
  on_show_list_ = std::move(callback);
}

std::vector<view_call> recording_view::calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

bool recording_view::wait_for(const calls_predicate& done, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate is tested before the first wait, so calls that came earlier count. It runs with
  // the lock held: it must use the list it is given, since calling calls() from inside would
  // deadlock.
  return changed_.wait_for(hold, limit, [&] { return done(calls_); });
}

void recording_view::record_call(view_call call) {
  // Taken here because record_call still runs on the thread that called the view.
  call.thread = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back(std::move(call));
  }
  changed_.notify_all();
}

}  // namespace qel_test
