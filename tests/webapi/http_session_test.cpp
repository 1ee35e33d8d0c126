// qel::http_session against the local test site: what reaches the server,
// what comes back, and the record of every failure that can be provoked.
#include "client/webapi/cracked_url.h"
#include "client/webapi/http_session.h"

#include "client/core/errors.h"
#include "client/core/files.h"
#include "platform/folders/folders.h"
#include "platform/winhttp/winhttp.h"
#include "tests/fakesite/fakesite.h"
#include "tests/support/temp_dir.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = boost::filesystem;
namespace wh = platform::winhttp;

// Widens byte by byte, which is right for ASCII alone: each byte of a longer UTF-8 sequence would
// become a character of its own.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The record of the io_error that `action` throws; fails the test when it
// throws none.
qel::exception_param io_error_of(const std::function<void()>& action) {
  // An exception of another type is not caught here and goes on to the test framework, which
  // reports it as a failure.
  try {
    action();
  } catch (const qel::io_error& e) {
    const qel::exception_param* param = qel::error_param(e);
    // The record is returned by value, so it outlives the exception that holds it.
    if (param) return *param;
    ADD_FAILURE() << "io_error without a record";
    return qel::exception_param();
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so a default record is returned and
  // the caller's own checks still run.
  ADD_FAILURE() << "no io_error thrown";
  return qel::exception_param();
}

// Everything the client logged so far.
std::string logged() {
  std::string all;
  const fs::path folder = platform::to_path(qel::app_data_folder());
  // Directory order is not fixed, so the joined text has no dependable order between files. Tests
  // should look for a piece of it and not compare the whole.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") all += qel_test::slurp(entry.path());
  }
  return all;
}

// The test framework builds a new fixture for each test, so every test starts with its own session
// and its own server, and request counts begin anew.
class HttpSessionTest : public ::testing::Test {
 protected:
  boost::shared_ptr<qel::http_session> http = qel::create_http_session();
  fakesite::server site;

  std::string post(const std::string& target, const std::wstring& body = L"a=1") {
    // The string is copied from the reply block before the temporary array that owns it is
    // released at the end of the statement. The copy stops at the first NUL, so a reply that may
    // hold one has to be read from the block itself, with a length.
    return http->send_request(wide(site.url(target)), body, L"POST").get();
  }
  std::wstring local(const std::string& name) {
    return platform::from_path(qel_test::test_dir() / name);
  }
};

TEST_F(HttpSessionTest, PostSendsExactlyTheFormBytesAndHeader) {
  site.on("POST", "/api/form", fakesite::reply::text("<root/>"));
  // 0xD800 is half of a surrogate pair with no partner. It has no UTF-8 form, and the body
  // expected below has "?" in its place.
  const std::wstring body = std::wstring(L"name=中文&x=") + wchar_t(0xD800) + L"&y=1";
  // The NUL ends the form text: "&after=nul" is part of the argument but must not reach the
  // server.
  EXPECT_EQ(post("/api/form", body + std::wstring(1, L'\0') + L"&after=nul"), "<root/>");

  const fakesite::request seen = site.last_request();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.target, "/api/form");
  EXPECT_EQ(seen.body, "name=\xe4\xb8\xad\xe6\x96\x87&x=?&y=1");
  // The whole head is compared, so an added, missing or reordered header fails the test.
  // Content-Length counts UTF-8 bytes and not wide characters: 5 for "name=", 6 for the two
  // Chinese characters, 4 for "&x=?" and 4 for "&y=1" make 19.
  EXPECT_EQ(seen.head,
            "POST /api/form HTTP/1.1\r\n"
            "Host: 127.0.0.1:" + std::to_string(site.port()) + "\r\n"
            "User-Agent: Qorv Velmora\r\n"
            "Content-type: application/x-www-form-urlencoded\r\n"
            "Content-Length: " + std::to_string(seen.body.size()) + "\r\n"
            "\r\n");

  // An empty body is still announced: the length header says 0 and the content type stays.
  EXPECT_EQ(post("/api/form", L""), "<root/>");
  EXPECT_EQ(site.last_request().body, "");
  EXPECT_EQ(site.last_request().header_value("Content-Length"), "0");
  EXPECT_EQ(site.last_request().header_value("Content-type"),
            "application/x-www-form-urlencoded");
}

TEST_F(HttpSessionTest, ReplyFillsTheBlockUpToItsLastByte) {
  site.on("POST", "/empty", fakesite::reply::text(""));
  // One byte of the block is kept for the closing NUL, so the longest reply that fits is one byte
  // shorter than the capacity, and a reply of exactly the capacity is refused.
  site.on("POST", "/fits", fakesite::reply::of_size(qel::winhttp::reply_capacity - 1));
  site.on("POST", "/too-big", fakesite::reply::of_size(qel::winhttp::reply_capacity));

  // An empty reply still gives a block that can be read, with the terminator at index 0.
  EXPECT_EQ(http->send_request(wide(site.url("/empty")), L"", L"POST")[0], '\0');

  // The block is kept here instead of going through post(), because the test has to look at the
  // terminator in its last byte.
  const boost::shared_array<char> fits =
      http->send_request(wide(site.url("/fits")), L"", L"POST");
  EXPECT_EQ(std::string(fits.get(), qel::winhttp::reply_capacity - 1),
            fakesite::pattern(qel::winhttp::reply_capacity - 1));
  EXPECT_EQ(fits[qel::winhttp::reply_capacity - 1], '\0');

  const qel::exception_param too_big = io_error_of([&] { post("/too-big"); });
  EXPECT_EQ(too_big.code, 0);
  EXPECT_EQ(too_big.message, "winhttp::winhttp-->内存越界了");
  // The log line is worded differently from the exception's message: it names send_request and
  // ends in a full stop. Changing one text does not change the other, so both are checked.
  EXPECT_NE(logged().find("winhttp::send_request--->内存越界了."), std::string::npos);
}

TEST_F(HttpSessionTest, ErrorPagesComeBackLikeAnyReply) {
  // The empty method lets one route answer both the POST and the GET made below.
  site.on("", "/missing", fakesite::reply::text("not here", 404));
  site.on("", "/broken", fakesite::reply::text("server fault", 500));
  EXPECT_EQ(post("/missing"), "not here");
  EXPECT_EQ(post("/broken"), "server fault");

  // An HTTP error status is no failure for get_file either: the error page is saved under the
  // requested name. A caller cannot take the lack of an exception as proof that it got the file it
  // wanted.
  http->get_file(wide(site.url("/missing")), local("404.html"));
  http->get_file(wide(site.url("/broken")), local("500.html"));
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "404.html"), "not here");
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "500.html"), "server fault");
}

TEST_F(HttpSessionTest, ChunkedRepliesRedirectsAndQueries) {
  fakesite::reply chunked = fakesite::reply::of_size(300000);
  chunked.frame = fakesite::reply::framing::chunked;
  // 300000 bytes in pieces of 4096 make 73 full chunks and a last one of 992, so the reader has to
  // join many pieces and cope with a short one at the end.
  chunked.chunk_size = 4096;
  site.on("", "/chunked", chunked);
  site.on("", "/old", fakesite::reply::redirect("/new?moved=1"));
  // The reply repeats the method and query that arrived, which shows what the client made of the
  // redirect.
  site.on("", "/new", [](const fakesite::request& r) {
    return fakesite::reply::text(r.method + " " + r.query);
  });
  site.on("", "/echo", [](const fakesite::request& r) { return fakesite::reply::text(r.target); });

  EXPECT_EQ(post("/chunked"), fakesite::pattern(300000));
  http->get_file(wide(site.url("/chunked")), local("chunked.bin"));
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "chunked.bin"), fakesite::pattern(300000));

  // The request went out as a POST but reaches the new address as a GET, with the query taken from
  // the redirect.
  EXPECT_EQ(post("/old"), "GET moved=1");
  http->get_file(wide(site.url("/old")), local("moved.txt"));
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "moved.txt"), "GET moved=1");

  // The fragment stays with the client, while the percent escapes go out unchanged, neither
  // decoded nor escaped a second time.
  EXPECT_EQ(post("/echo?x=1&y=%E4%B8%AD#part"), "/echo?x=1&y=%E4%B8%AD");
  http->get_file(wide(site.url("/echo?size=big#top")), local("query.txt"));
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "query.txt"), "/echo?size=big");
}

TEST_F(HttpSessionTest, BothOperationsUseTlsForHttps) {
  fakesite::server secure(fakesite::server::security::tls);
  secure.on("POST", "/token", fakesite::reply::text("{\"access_token\":\"t\"}"));
  secure.on("GET", "/setup.exe", fakesite::reply::of_size(70000));

  const std::wstring token_url = wide(secure.url("/token"));
  // The test certificate is not yet trusted, so the handshake has to fail, and the failure is
  // reported under the SendRequest step. This must run before the certificate file is set below.
  const qel::exception_param untrusted =
      io_error_of([&] { http->send_request(token_url, L"grant_type=password", L"POST"); });
  EXPECT_EQ(untrusted.code, wh::error_secure_failure);
  EXPECT_EQ(untrusted.message, "winhttp::winhttp-->SendRequest调用失败");

  // The setting is made outside the session, yet the session created earlier follows it from its
  // next request on.
  wh::set_trusted_certificates(fakesite::ca_file());
  EXPECT_EQ(std::string(http->send_request(token_url, L"grant_type=password", L"POST").get()),
            "{\"access_token\":\"t\"}");
  EXPECT_EQ(secure.last_request().body, "grant_type=password");
  http->get_file(wide(secure.url("/setup.exe")), local("setup.exe"));
  EXPECT_EQ(qel_test::slurp(qel_test::test_dir() / "setup.exe"), fakesite::pattern(70000));
  EXPECT_TRUE(secure.last_request().tls);
  // The setting does not belong to the fixture, so it is cleared here to keep later tests in the
  // same process from trusting the test certificate.
  wh::set_trusted_certificates("");
}

TEST_F(HttpSessionTest, GetFileEmptiesAnExistingFileForAnEmptyBody) {
  site.on("GET", "/nothing", fakesite::reply::text(""));
  // The old content has to be there first: a get_file that opened its target just when data
  // arrived would leave these 11 bytes in place.
  qel_test::write_file(qel_test::test_dir() / "old.txt", "old content");
  http->get_file(wide(site.url("/nothing")), local("old.txt"));
  EXPECT_TRUE(fs::exists(qel_test::test_dir() / "old.txt"));
  EXPECT_EQ(fs::file_size(qel_test::test_dir() / "old.txt"), 0u);
}

TEST_F(HttpSessionTest, GetFileIntoAMissingFolderFetchesThenFailsToOpen) {
  site.on("GET", "/image.jpg", fakesite::reply::of_size(5000));
  const qel::exception_param failure = io_error_of(
      [&] { http->get_file(wide(site.url("/image.jpg")), local("no-such-folder/image.jpg")); });
  EXPECT_EQ(failure.code, 0);
  EXPECT_EQ(failure.message, "winhttp::get_file--->打开文件失败, 错误码无意义");
  // The one request shows the order of work: the file is fetched first and opened afterwards, so a
  // bad target path still costs a transfer.
  EXPECT_EQ(site.request_count(), 1u);
  EXPECT_FALSE(fs::exists(qel_test::test_dir() / "no-such-folder"));
}

TEST_F(HttpSessionTest, GetFileThatCannotBeWrittenWholeIsRemoved) {
  site.on("GET", "/video.mp4", fakesite::reply::of_size(200000));
  // A file-size limit stands in for a full disk: writes past it fail with EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit lies below the 200000 bytes of the reply, so writing fails partway. The hard limit
  // is lowered together with the soft one, and an unprivileged process cannot raise it again, so
  // it holds for the rest of the process.
  const rlimit limit{65536, 65536};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

  const qel::exception_param failure =
      io_error_of([&] { http->get_file(wide(site.url("/video.mp4")), local("video.mp4")); });
  // The record carries the errno of the failed write. The signal has to be ignored for that, since
  // by default SIGXFSZ ends the process before the write can return an error.
  EXPECT_EQ(failure.code, EFBIG);
  EXPECT_EQ(failure.message, "winhttp::get_file--->写入文件失败,错误码:");
  EXPECT_FALSE(fs::exists(qel_test::test_dir() / "video.mp4"));
}

TEST_F(HttpSessionTest, NetworkFailuresCarryTheirStepAndNumber) {
  site.on("POST", "/hang-up", fakesite::reply::hang_up());
  fakesite::reply cut = fakesite::reply::of_size(100000);
  // The server breaks off after 30000 of the 100000 bytes, so the failure comes while the body is
  // being read, after the request itself has succeeded.
  cut.cut_after = 30000;
  site.on("", "/cut", cut);
  // No one listens on this port, so the connection is refused at once and the test does not wait
  // for a timeout.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(fakesite::closed_port()) + "/api";

  struct failure_case {
    const char* name;
    std::function<void()> action;
    int code;
    const char* message;
  };
  // With its slash the path has 256 characters, one more than the longest that cracked_url
  // accepts.
  const std::string long_path = "/" + std::string(255, 'p');
  // The same cause is reported under different texts by the two operations: a refused connection
  // names SendRequest for a POST but a general network fault for get_file. A URL that cannot be
  // cracked shows up in a POST under the WinHttpConnect step, with the code for an invalid URL.
  const failure_case cases[] = {
      {"refused post", [&] { http->send_request(wide(refused), L"a=1", L"POST"); },
       wh::error_cannot_connect, "winhttp::winhttp-->SendRequest调用失败"},
      {"bad verb", [&] { http->send_request(wide(site.url("/x")), L"", L"PO ST"); },
       wh::error_invalid_parameter, "winhttp::winhttp-->OpenRequest调用失败"},
      {"no reply", [&] { post("/hang-up"); }, wh::error_connection_error,
       "winhttp::winhttp-->EndRequest调用失败,错误码:"},
      {"cut reply", [&] { post("/cut"); }, wh::error_connection_error,
       "winhttp::winhttp-->WinHttpReadData调用失败,错误码:"},
      {"uncrackable post", [&] { post(long_path); }, wh::error_invalid_url,
       "winhttp::winhttp-->WinHttpConnect调用失败"},
      {"refused get", [&] { http->get_file(wide(refused), local("r")); },
       wh::error_cannot_connect, "winhttp::get_file--->网络通信故障,错误码:"},
      {"uncrackable get", [&] { http->get_file(L"ftp://127.0.0.1/x", local("f")); },
       wh::error_invalid_url, "winhttp::get_file--->网络通信故障,错误码:"},
      {"cut file", [&] { http->get_file(wide(site.url("/cut")), local("cut.bin")); },
       wh::error_connection_error, "winhttp::get_file--->Error in WinHttpQueryDataAvailable."},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    const qel::exception_param got = io_error_of(c.action);
    EXPECT_EQ(got.code, c.code);
    EXPECT_EQ(got.message, c.message);
  }
  // 12030 is WinHTTP's number for a broken connection, the same code that the "cut reply" case
  // expects in its record.
  EXPECT_NE(logged().find("WinHttpReadData::error12030"), std::string::npos);
  EXPECT_FALSE(fs::exists(qel_test::test_dir() / "cut.bin"));

  // The session is still good after all of that.
  site.on("POST", "/fine", fakesite::reply::text("fine"));
  EXPECT_EQ(post("/fine"), "fine");
}

TEST_F(HttpSessionTest, AbortEndsAStalledFetchAndEveryLaterCall) {
  fakesite::reply stalls = fakesite::reply::of_size(3000);
  stalls.chunk_size = 1000;
  // With an hour between pieces of 1000 bytes, the reply of 3000 cannot finish during the test, so
  // it takes the abort to end the fetch.
  stalls.pace = std::chrono::hours(1);
  site.on("GET", "/stalls", stalls);
  site.on("POST", "/fine", fakesite::reply::text("fine"));

  // The main thread is blocked inside get_file, so the abort has to come from another one. Waiting
  // for the first request makes it hit a fetch under way; after ten seconds it aborts in either
  // case, which keeps the test from hanging.
  std::thread aborter([this] {
    site.wait_for_requests(1, std::chrono::seconds(10));
    http->abort();
  });
  const qel::exception_param stalled =
      io_error_of([&] { http->get_file(wide(site.url("/stalls")), local("stalled.bin")); });
  // The thread must be joined before it goes out of scope, since destroying a joinable std::thread
  // ends the process.
  aborter.join();
  EXPECT_EQ(stalled.code, wh::error_operation_cancelled);
  // Just the start of the text is checked, because the step that the abort interrupts depends on
  // timing.
  EXPECT_EQ(stalled.message.rfind("winhttp::get_file--->", 0), 0u) << stalled.message;
  EXPECT_FALSE(fs::exists(qel_test::test_dir() / "stalled.bin"));

  EXPECT_EQ(io_error_of([&] { post("/fine"); }).code, wh::error_operation_cancelled);
  // The count is still 1, so the later POST was turned down before it reached the server.
  EXPECT_EQ(site.request_count(), 1u);
  // Another session is not touched.
  EXPECT_EQ(qel::create_http_session()->send_request(wide(site.url("/fine")), L"", L"POST").get(),
            std::string("fine"));
}

TEST_F(HttpSessionTest, ThrowLocationNamesTheModule) {
  try {
    http->send_request(L"http://127.0.0.1:" + std::to_wstring(fakesite::closed_port()) + L"/",
                       L"", L"POST");
    FAIL() << "nothing thrown";
  } catch (const qel::io_error& e) {
    const std::string text = boost::diagnostic_information(e);
    // The opening bracket comes before the line number in Boost's text. Stopping there lets the
    // throwing line move without breaking the test.
    EXPECT_NE(text.find("http_session.cpp("), std::string::npos) << text;
    EXPECT_NE(text.find("qel::winhttp::send_request"), std::string::npos) << text;
  }
}

// Scheme 0 marks a URL that must be refused. The object name is the path together with the query,
// without the fragment.
struct cracked_case {
  std::wstring url;
  int scheme;
  std::uint16_t port;
  std::wstring object_name;
};

TEST(CrackedUrlTest, Table) {
  // The slash and the question mark count toward the length: 1 + 254 = 255 is the longest part
  // accepted. The refused rows add one more letter to the path, the query or the host, which makes
  // 256.
  const std::wstring path255 = L"/" + std::wstring(254, L'p');
  const std::wstring query255 = L"?" + std::wstring(254, L'q');
  const std::wstring host255(255, L'h');
  const cracked_case cases[] = {
      {L"http://api.site.example/v1/list", 1, 80, L"/v1/list"},
      {L"https://api.site.example/oauth2/token", 2, 443, L"/oauth2/token"},
      {L"http://img.site.example:8080/a.jpg", 1, 8080, L"/a.jpg"},
      {L"https://h/a/b?x=1#frag", 2, 443, L"/a/b?x=1"},
      {L"http://h" + path255, 1, 80, path255},
      {L"http://h/" + query255, 1, 80, L"/" + query255},
      {L"http://" + host255 + L"/", 1, 80, L"/"},
      {L"http://h" + path255 + L"p", 0, 0, L""},
      {L"http://h/" + query255 + L"q", 0, 0, L""},
      {L"http://" + host255 + L"h/", 0, 0, L""},
      {L"ftp://h/file", 0, 0, L""},
      {L"not a url", 0, 0, L""},
  };
  for (const cracked_case& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()).substr(0, 40));
    // The constructor reports a failure on standard output and throws nothing, so the output is
    // captured around this one call and compared as a whole: one line on failure, nothing on
    // success.
    testing::internal::CaptureStdout();
    const qel::cracked_url cracked(c.url);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cracked.scheme, c.scheme);
    EXPECT_EQ(cracked.port, c.port);
    EXPECT_EQ(cracked.object_name(), c.object_name);
    EXPECT_EQ(printed, c.scheme == 0 ? "Error:WinHttpCrackUrl failed!\n" : "");
    // A refused URL must leave no half-filled result: scheme and port are 0, and host and object
    // name are empty.
    if (c.scheme == 0) {
      EXPECT_EQ(cracked.host, L"");
    }
  }
}

}  // namespace
