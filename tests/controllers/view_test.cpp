// The view interface's own behaviour: error texts in both languages, the base
// error report, records handed over as copies of their own type, and the
// recording view the controller tests rely on.
#include "client/core/errors.h"
#include "client/records/transfer_records.h"
#include "client/records/video.h"
#include "client/records/view.h"
#include "client/core/ui_text.h"
#include "tests/support/client_checks.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A view with nothing of its own: the interface's defaults.
class plain_view : public qel::view {
 public:
  // Only these two get bodies, empty ones; error and error_text, which the tests call, therefore
  // run the interface's own code.
  void show_list(const std::vector<record>&, int) override {}
  void show_item(const record&, int) override {}
};

std::wstring text_of(int code) {
  // The starting text makes an untouched output visible: where a table expects an empty string,
  // error_text must have cleared it itself.
  std::wstring out = L"unchanged";
  plain_view().error_text(code, out);
  return out;
}

// Codes 0 to 4 are the view's own messages. Code 4 has the same Chinese text in both languages, so
// its row must stay equal on both sides.
TEST(View, ErrorTextsInBothLanguages) {
  const struct {
    int code;
    const wchar_t* chinese;
    const wchar_t* english;
  } rows[] = {
      {0, L"数据格式错误", L"Data format error"},
      {1, L"上传元数据失败", L"Uploading metadata failed"},
      {2, L"上传失败", L"Upload Failed"},
      {3, L"没有找到相关视频", L"No relative video founded"},
      {4, L"标记为已读失败", L"标记为已读失败"},
  };
  // The Chinese pass has to come first, because use_english_texts changes the language for the
  // whole process and nothing here changes it back. text_of makes a new view for each call, so the
  // language cannot be held in a view.
  for (const auto& row : rows) EXPECT_EQ(row.chinese, text_of(row.code)) << row.code;
  qel::use_english_texts();
  for (const auto& row : rows) EXPECT_EQ(row.english, text_of(row.code)) << row.code;
}

// The HTTP layer's numbers speak the window's language; a system number
// keeps the system's English text, and a number without a text gives none.
TEST(View, OtherCodesTakeTheHttpLayersOrTheSystemsText) {
  // Three outcomes are covered: numbers of the HTTP layer, translated; a system number such as 13,
  // the same in both languages; and numbers without a text, which give an empty string, among them
  // 12100, although it lies between numbers that do have one.
  const struct {
    int code;
    const wchar_t* chinese;
    const wchar_t* english;
  } rows[] = {
      {12007, L"无法解析服务器名称。", L"The server name could not be resolved."},
      {12029, L"无法与服务器建立连接。", L"A connection to the server could not be made."},
      {12002, L"操作超时。", L"The operation timed out."},
      {12017, L"操作已取消。", L"The operation was cancelled."},
      {12175, L"无法建立安全连接：服务器证书被拒绝或 TLS 握手失败。",  // beyond 12174, still the layer's
       L"A secure connection could not be set up: the server's certificate was refused or the TLS exchange "
       L"failed."},
      {13, L"Permission denied", L"Permission denied"},
      {12100, L"", L""},  // a WinHTTP number the layer never sets
      {99999, L"", L""},
      {-5, L"", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(row.chinese, text_of(row.code)) << row.code;
  // error_text also logs what it found, in the language in force at the time, so the English line
  // can only appear after the switch below.
  EXPECT_NE(std::string::npos, qel_test::client_log().find("err_msg:无法解析服务器名称。"));
  qel::use_english_texts();
  for (const auto& row : rows) EXPECT_EQ(row.english, text_of(row.code)) << row.code;
  EXPECT_NE(std::string::npos, qel_test::client_log().find("err_msg:The server name could not be resolved."));
}

TEST(View, BaseErrorLogsTheDiagnosticThenTheRecord) {
  plain_view view;
  try {
    // Thrown without a code or message, so the view has only the diagnostic text to log.
    BOOST_THROW_EXCEPTION(qel::io_error());
  } catch (const qel::io_error& e) {
    view.error(e);
  }
  std::string log = qel_test::client_log();
  EXPECT_NE(std::string::npos, log.find("io_error")) << log;
  // Must be checked before the second throw: the log keeps growing, and that throw adds the very
  // line that has to be absent here.
  EXPECT_EQ(std::string::npos, log.find("view::error--->")) << log;

  try {
    QEL_THROW(qel::io_error, 12029, "winhttp::winhttp-->WinHttpSendRequest调用失败");
  } catch (const qel::io_error& e) {
    view.error(e);
  }
  log = qel_test::client_log();
  EXPECT_NE(std::string::npos, log.find("view::error--->winhttp::winhttp-->WinHttpSendRequest调用失败, code 12029"))
      << log;
}

TEST(View, RecordsTravelAsCopiesOfTheirOwnType) {
  auto album = boost::make_shared<qel::view::album>();
  album->id = L"a1";
  album->video_count = 7;
  // The null entry is there to be skipped: two pointers go in and one copy comes out.
  const std::vector<boost::shared_ptr<const qel::view::album>> page{album, nullptr};

  const std::vector<qel::view::record> copies = qel::view::copies_of(page);
  ASSERT_EQ(1u, copies.size());
  // The copy must still say 7 after this, which it would not if it shared the command's object.
  album->video_count = 8;  // the command's record changes later
  // The list holds records by their base type; the cast succeeds only if the copy was made as an
  // album and not cut down to the base.
  const auto copy = boost::dynamic_pointer_cast<const qel::view::album>(copies[0]);
  ASSERT_TRUE(copy);
  EXPECT_EQ(L"a1", copy->id);
  EXPECT_EQ(7u, copy->video_count);

  qel::view::down_video download;
  download.state = 3;
  const auto one = boost::dynamic_pointer_cast<const qel::view::down_video>(qel::view::copy_of(download));
  ASSERT_TRUE(one);
  EXPECT_EQ(3, one->state);
}

// A view that cannot remove rows gives a null pointer, so callers have to test the result before
// they use it.
TEST(View, RowRemoverIsFoundOnlyWhereImplemented) {
  plain_view plain;
  qel_test::recording_view recording;
  EXPECT_EQ(nullptr, qel::row_remover_of(&plain));
  ASSERT_NE(nullptr, qel::row_remover_of(&recording));
  qel::row_remover_of(&recording)->remove_video(L"v9");
  ASSERT_EQ(1u, recording.calls().size());
  EXPECT_EQ(L"v9", recording.calls()[0].removed_id);
}

TEST(RecordingView, KeepsEveryCallWithItsThread) {
  qel_test::recording_view view;
  qel::view::video video;
  video.id = L"v1";
  std::thread other([&] {
    view.show_item(qel::view::copy_of(video), 0);
    qel::view::up_down progress;
    progress.percent = 40;
    view.show_progress(progress, 7);
  });
  // Joining before the main thread makes its own calls fixes the order checked below: item,
  // progress, error, count.
  other.join();
  try {
    QEL_THROW_DETAIL(qel::io_error, 2, "failed", L"v1");
  } catch (const qel::exception_base& e) {
    view.error(e);
  }
  view.set_count(-1);

  const auto calls = view.calls();
  ASSERT_EQ(4u, calls.size());
  EXPECT_EQ(qel_test::view_call::item, calls[0].what);
  EXPECT_EQ(L"v1", calls[0].as<qel::view::video>()->id);
  // Asking for a record as the wrong type gives an empty pointer, not an exception.
  EXPECT_FALSE(calls[0].as<qel::view::album>());
  EXPECT_NE(std::this_thread::get_id(), calls[0].thread);
  EXPECT_EQ(40, calls[1].progress_record.percent);
  EXPECT_EQ(7, calls[1].kind);
  // An error is flattened into the call: whether it had a record, whether it was an io_error, and
  // its code, message and detail.
  EXPECT_TRUE(calls[2].has_record && calls[2].io_error);
  EXPECT_EQ(2, calls[2].code);
  EXPECT_EQ("failed", calls[2].message);
  EXPECT_EQ(L"v1", calls[2].detail);
  EXPECT_EQ(std::this_thread::get_id(), calls[2].thread);
  EXPECT_EQ(-1, calls[3].count_value);
}

// Guards against the recording view holding a lock that cannot be taken twice while it runs the
// callback, since the nested show_list would then never return.
TEST(RecordingView, CallbackInsideShowListMayCallTheViewAgain) {
  qel_test::recording_view view;
  int pages = 0;
  view.on_show_list([&](const qel_test::view_call& call) {
    // The counter ends the recursion: it becomes 1 and 2, each of which asks for another page,
    // then 3, which does not. With the first call that makes three recorded calls.
    if (++pages < 3) view.show_list(call.records, call.kind);  // the next page, at once
  });
  view.show_list({}, 2);
  EXPECT_EQ(3u, view.calls().size());
}

TEST(RecordingView, WaitForEndsOnTheCallOrTheLimit) {
  qel_test::recording_view view;
  const auto two_calls = [](const std::vector<qel_test::view_call>& calls) { return calls.size() >= 2; };
  // No call has been made yet, so this can end only through the 50 millisecond limit.
  EXPECT_FALSE(view.wait_for(two_calls, std::chrono::milliseconds(50)));
  std::thread caller([&] {
    view.set_count(1);
    view.set_count(2);
  });
  // An EXPECT and not an ASSERT: leaving the test here would destroy a thread that has not been
  // joined, which ends the process.
  EXPECT_TRUE(view.wait_for(two_calls));
  caller.join();
}

}  // namespace
