// The client's error types: the throw path, reading the records back, copies
// and rethrows.
#include "client/core/errors.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

// Set by throw_io_error just before it throws, so that the diagnostic test can compare the
// reported line with the real one.
int throw_line = 0;

void throw_io_error(int code, const std::string& message) {
  // Both statements share one line on purpose: __LINE__ then equals the line recorded by the
  // throw. Splitting them would make the place check fail.
  throw_line = __LINE__; QEL_THROW(qel::io_error, code, message);
}

TEST(ErrorsTest, RecordIsReadThroughEveryBase) {
  try {
    throw_io_error(12029, "winhttp::winhttp-->SendRequest调用失败");
    FAIL() << "nothing thrown";
  } catch (const qel::exception_base& e) {
    const qel::exception_param* param = qel::error_param(e);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->code, 12029);
    EXPECT_EQ(param->message, "winhttp::winhttp-->SendRequest调用失败");
    // QEL_THROW attaches only a code and a message; the extra text comes from QEL_THROW_DETAIL.
    EXPECT_EQ(qel::error_extrinfo(e), nullptr);
    EXPECT_NE(dynamic_cast<const qel::io_error*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const qel::data_error*>(&e), nullptr);
    EXPECT_NE(dynamic_cast<const std::exception*>(&e), nullptr);
  }
  // A handler for a base class does not match when that base is ambiguous, so these two checks
  // also show that the error has a single reachable std::exception and boost::exception.
  EXPECT_THROW(throw_io_error(0, ""), std::exception);
  EXPECT_THROW(throw_io_error(0, ""), boost::exception);
}

TEST(ErrorsTest, DataErrorIsNotAnIoError) {
  try {
    // The io_error handler stands first, so it would catch this error if data_error were ever
    // derived from io_error.
    QEL_THROW(qel::data_error, 1, "接口数据错误");
  } catch (const qel::io_error&) {
    FAIL() << "caught as io_error";
  } catch (const qel::data_error& e) {
    ASSERT_NE(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_param(e)->code, 1);
  }
}

TEST(ErrorsTest, CopiesShareTheRecord) {
  try {
    throw_io_error(5, "five");
  } catch (const qel::io_error& e) {
    const qel::io_error copy = e;
    ASSERT_NE(qel::error_param(copy), nullptr);
    // The pointers themselves are compared: copying the exception does not duplicate its record.
    EXPECT_EQ(qel::error_param(copy), qel::error_param(e));
    EXPECT_EQ(qel::error_param(copy)->message, "five");
  }
}

TEST(ErrorsTest, SurvivesExceptionPtrRethrow) {
  boost::exception_ptr held;
  try {
    QEL_THROW_DETAIL(qel::io_error, 3, "下载失败", L"视频42");
  } catch (...) {
    // Held beyond the end of the handler, so the rethrown error must bring its type, code and
    // detail along without the original throw.
    held = boost::current_exception();
  }
  try {
    boost::rethrow_exception(held);
  } catch (const qel::io_error& e) {
    ASSERT_NE(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_param(e)->code, 3);
    ASSERT_NE(qel::error_extrinfo(e), nullptr);
    EXPECT_EQ(*qel::error_extrinfo(e), L"视频42");
  }
}

TEST(ErrorsTest, DiagnosticNamesPlaceAndRecords) {
  try {
    throw_io_error(12002, "超时");
  } catch (const qel::exception_base& e) {
    const std::string text = boost::diagnostic_information(e);
    // The function name is matched in GCC's spelling, including {anonymous} and the full parameter
    // list, so changing the signature of throw_io_error means changing this text.
    EXPECT_NE(text.find("void {anonymous}::throw_io_error(int, const std::string&)"), std::string::npos)
        << text;
    const std::string place = "errors_test.cpp(" + std::to_string(throw_line) + ")";
    EXPECT_NE(text.find(place), std::string::npos) << text;
    EXPECT_NE(text.find("qel::io_error"), std::string::npos) << text;
    EXPECT_NE(text.find("12002: 超时"), std::string::npos) << text;
  }
  try {
    // Code 0 and an empty message leave only the detail to look for; it is listed under its tag
    // name.
    QEL_THROW_DETAIL(qel::data_error, 0, "", L"细节");
  } catch (const qel::data_error& e) {
    const std::string text = boost::diagnostic_information(e);
    EXPECT_NE(text.find("qel::tag_extrinfo"), std::string::npos) << text;
    EXPECT_NE(text.find("= 细节"), std::string::npos) << text;
  }
}

// Both readers must also accept an error thrown by other code, and answer null when it carries
// none of the client's records.
TEST(ErrorsTest, ForeignBoostExceptionHasNoRecord) {
  struct foreign : virtual boost::exception, virtual std::exception {};
  try {
    BOOST_THROW_EXCEPTION(foreign());
  } catch (const boost::exception& e) {
    EXPECT_EQ(qel::error_param(e), nullptr);
    EXPECT_EQ(qel::error_extrinfo(e), nullptr);
  }
}

}  // namespace
