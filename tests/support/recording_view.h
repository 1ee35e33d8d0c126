// qel_test::recording_view: a view for controller tests. It keeps every call
// it receives, with the thread it came on, and can run a test's callback inside
// show_list, where the real views ask their controller for the next page.
//
//   qel_test::recording_view view;
//   controller c(&server, &view);
//   c.query();
//   ASSERT_TRUE(view.wait_for([](const auto& calls) { return calls.size() >= 2; }));
//   const auto calls = view.calls();
//   EXPECT_EQ(qel_test::view_call::list, calls[0].what);
//   auto album = calls[0].as<qel::view::album>(0);   // null when of another type
//
// Records arrive as copies of their own type that the view may keep; the call
// keeps those pointers. error_text is the interface's own.
//
// Thread safety: the view may be called from any threads at once; calls(),
// wait_for() and the setters from any thread. The callback runs on the
// thread of the show_list call, with no lock held, so it may call back into
// the controller and so into the view.
#pragma once

#include "client/records/transfer_records.h"
#include "client/records/view.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel_test {

struct view_call {
  enum kind_of_call { list, item, progress, error, count, removal };

  kind_of_call what = list;
  int kind = 0;                                 // the view kind code of list, item, progress
  std::vector<qel::view::record> records;      // list: the page; item: the one record
  qel::view::up_down progress_record;          // progress
  // error: the record's code and message (has_record false when none was
  // attached), the wide detail, and whether it was a qel::io_error.
  bool has_record = false;
  int code = 0;
  std::string message;
  std::wstring detail;
  bool io_error = false;
  bool page_failure = false;  // error: came as page_failed, with its list's kind
  int count_value = 0;      // count
  std::wstring removed_id;  // removal
  std::thread::id thread;

  // Record i as its own type, or null when it is of another type.
  template <class Record>
  boost::shared_ptr<const Record> as(std::size_t i = 0) const {
    return i < records.size() ? boost::dynamic_pointer_cast<const Record>(records[i]) : nullptr;
  }
};

class recording_view : public qel::view, public qel::video_row_remover {
 public:
  using calls_predicate = std::function<bool(const std::vector<view_call>&)>;

  void show_list(const std::vector<record>& records, int kind) override;
  void show_progress(const qel::view::up_down& progress, int kind) override;
  void error(const qel::exception_base& e) override;
  // Kept as an error call with the list's kind and page_failure set.
  void page_failed(const qel::exception_base& e, int kind) override;
  void show_item(const record& item, int kind) override;
  void set_count(int count) override;
  void remove_video(const std::wstring& id) override;

  // Runs inside every later show_list, after the call is recorded.
  void on_show_list(std::function<void(const view_call&)> callback);

  // A copy of the calls so far, in arrival order.
  std::vector<view_call> calls() const;

  // Waits until the calls satisfy `done`, at most `limit`; false on time-out.
  bool wait_for(const calls_predicate& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  void record_call(view_call call);
  void record_error(const qel::exception_base& e, int kind, bool page);

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<view_call> calls_;
  std::function<void(const view_call&)> on_show_list_;
};

}  // namespace qel_test
