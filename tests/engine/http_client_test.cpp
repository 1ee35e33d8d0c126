/*
 * Drives HttpClient against test servers and checks both ends: the bytes a server received, and
 * the result code, body and error text the client gave back. In these cases 0 is success, 1 a URL
 * refused before connecting, 2 a network failure, 3 a file error, 4 a reply that is refused and 5
 * a stop. fs::server answers by method and path, while fs::raw_server plays scripts of packets,
 * pauses and resets, and the connection counts show whether an attempt was repeated. A length
 * argument goes in as the buffer's capacity and comes back as the number of bytes stored.
 */
#include "engine/http_client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/http_watch.h"
#include "tests/engine/net_test_support.h"
#include "tests/fakesite/fakesite.h"
#include "tests/fakesite/raw_server.h"
#include "tests/fakesite/silent_listener.h"
#include "tests/support/temp_dir.h"

using tarvex::HttpClient;
namespace fs = fakesite;

namespace {

// Retries come on top of the first attempt, so a failure that is retried to the end shows up as
// kRetries + 1 = 3 connections.
constexpr int kRetries = 2;
const std::string kSubmit = "submit=\xE4\xB8\x8A\xE4\xBC\xA0";  // "submit=上传"

// Keeps what the client reports during a transfer. The callbacks append under the lock; the tests
// read the vectors without it, which is sound only after the client call has returned.
struct recording_watch : tarvex::IHttpWatch {
  std::mutex lock;
  std::vector<std::int64_t> lengths;
  std::vector<std::int64_t> progress;
  void OnProgress(int, const std::int64_t* bytes) override {
    std::lock_guard<std::mutex> guard(lock);
    progress.push_back(*bytes);
  }
  // The value is the announced body length, or -1 when the reply names none, as with a chunked
  // body. The file download cases expect exactly one entry per download.
  void OnLength(int, const std::int64_t* length) override {
    std::lock_guard<std::mutex> guard(lock);
    lengths.push_back(*length);
  }
};

// With no owner the client runs without a watch. Tests that wait for a timeout pass a short one,
// and tests of Stop pass a long one so that a timeout can't be mistaken for the stop.
HttpClient make_client(int timeout_ms = 5000, tarvex::IHttpWatch* owner = nullptr) {
  return HttpClient(owner, 0x80000, timeout_ms, kRetries, 0);
}

// The fixed lines every request head starts with.
std::string head_start(const std::string& method, const std::string& target, int port,
                       std::size_t content_length) {
  // The port is part of both the Host and the Origin line, so the expected head has to be built
  // from the port the server really got.
  const std::string host = "127.0.0.1:" + std::to_string(port);
  return method + " " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nConnection: close\r\nOrigin: http://" + host +
         "\r\nUser-Agent: vek-client\r\nContent-Length: " + std::to_string(content_length) +
         "\r\nCache-Control: no-cache\r\n";
}

// GetToMemory into a 65536-byte buffer; the reply as a string.
struct memory_reply {
  int result;
  std::string body;
};

// The capacity is also the initial value of the in-out length. On a failure the body is returned
// empty, so a test that finds the expected non-empty body has also shown that the result was 0.
memory_reply get(HttpClient& client, const std::string& url, int capacity = 65536) {
  std::vector<char> buffer(static_cast<std::size_t>(capacity));
  int length = capacity;
  const int result = client.GetToMemory(url, buffer.data(), length);
  return {result, result == 0 ? std::string(buffer.data(), length) : std::string()};
}

}  // namespace

TEST(HttpClient, GetSendsTheFixedHeadAndSortedHeaderLines) {
  fs::server site;
  site.on("GET", "/a", fs::reply::text("hello"));
  HttpClient client = make_client();
  // The return value 1 stands for a name that was not there before.
  EXPECT_EQ(client.AddHeader("zeta", "1"), 1);
  client.AddHeader("alpha", "2");
  client.AddHeader("alpha", "ignored");  // the first value stays

  const auto reply = get(client, site.url("/a?b=c"));
  EXPECT_EQ(reply.result, 0);
  EXPECT_EQ(reply.body, "hello");
  // The added lines follow the fixed ones in name order, alpha before zeta, although zeta was
  // added first. The query stays in the request target.
  const std::string expected =
      head_start("GET", "/a?b=c", site.port(), 0) + "alpha: 2\r\nzeta: 1\r\n\r\n";
  ASSERT_EQ(site.request_count(), 1u);
  EXPECT_EQ(site.last_request().head, expected);
  EXPECT_EQ(site.last_request().body, "");

  // Header fields stay for later requests.
  EXPECT_EQ(get(client, site.url("/a?b=c")).result, 0);
  EXPECT_EQ(site.last_request().head, expected);
}

// Form fields are used up by a successful post, unlike header fields, which stay with the client
// for later requests.
TEST(HttpClient, PostFormSendsSortedFieldsOnceThenAnEmptyForm) {
  fs::server site;
  site.on("POST", "/form", fs::reply::text("<Result/>"));
  HttpClient client = make_client();
  client.AddFormField("b", "2");
  // The value is already escaped and must go out as it is; a second escaping would turn the % into
  // %25.
  client.AddFormField("a", "x%20y");
  char buffer[64];
  int length = sizeof buffer;
  ASSERT_EQ(client.PostForm(site.url("/form"), buffer, length), 0);
  EXPECT_EQ(std::string(buffer, length), "<Result/>");

  // Fields are sorted by name and the submit field is put last, outside that order. Its value goes
  // out as raw UTF-8: 12 bytes of fields plus 13 of submit make a Content-Length of 25.
  const std::string body = "a=x%20y&b=2&" + kSubmit;
  const std::string form_type = "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
  EXPECT_EQ(site.last_request().head,
            head_start("POST", "/form", site.port(), body.size()) + form_type);
  EXPECT_EQ(site.last_request().body, body);

  // The second post has no fields left, so the submit field is dropped too and the body is empty,
  // while the form's Content-Type line is still sent. The length is set again because the first
  // call replaced it with the reply's size.
  length = sizeof buffer;
  ASSERT_EQ(client.PostForm(site.url("/form"), buffer, length), 0);
  EXPECT_EQ(site.last_request().head, head_start("POST", "/form", site.port(), 0) + form_type);
  EXPECT_EQ(site.last_request().body, "");
}

// The fields may be cleared only when the whole operation is over. If an attempt consumed them,
// the retry after the reset would send an empty form.
TEST(HttpClient, PostFormRetriesWithTheSameForm) {
  fs::raw_server server;
  server.add_script({fs::read_request(), fs::reset()});
  server.add_script(fs::answer(fs::reply_head("200 OK", {"Content-Length: 2"}) + "ok"));
  HttpClient client = make_client();
  client.AddFormField("guid", "t1");
  char buffer[16];
  int length = sizeof buffer;
  ASSERT_EQ(client.PostForm(server.url("/req"), buffer, length), 0);
  EXPECT_EQ(std::string(buffer, length), "ok");
  // Both connections must have ended before their bytes are read, or the second request might not
  // be recorded in full yet.
  ASSERT_TRUE(server.wait_for_ended(2, 2000));
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], received[1]);
  EXPECT_NE(received[1].find("\r\n\r\nguid=t1&" + kSubmit), std::string::npos);
}

// The slice is cut from the file at the offset and wrapped between a part header and a trailer
// holding the submit field. Content-Length has to cover all three, not just the slice.
TEST(HttpClient, PostFileSendsOneSliceAsAMultipartForm) {
  const auto path = qel_test::test_dir() / "video.flv";
  const std::string content = fs::pattern(100000);
  qel_test::write_file(path, content);
  fs::server site;
  site.on("POST", "/up", fs::reply::text("<Result><Status>1</Status></Result>"));

  // The line is two dashes longer than the boundary named in the Content-Type header, since
  // multipart puts "--" in front of the boundary wherever it separates parts.
  const std::string delimiter = "-----------------------------7b4a6d158c9\r\n";
  // The part's name serves as both the field name and the file name; the path on disk is never
  // sent.
  const auto part_header = [&](const std::string& name) {
    return delimiter + "Content-Disposition: form-data; name=\"" + name + "\";filename=\"" + name +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
  };
  const std::string trailer = "\r\n" + delimiter +
                              "Content-Disposition: form-data; name=\"submit\"\r\n\r\n"
                              "\xE4\xB8\x8A\xE4\xBC\xA0\r\n" +
                              delimiter;
  // A slice of -1 means up to the end of the file, here 10000 bytes from offset 90000. A slice
  // that reaches too far is clipped: 20000 bytes from 95000 leave 5000. An offset equal to the
  // file size is valid and sends an empty part.
  struct {
    std::int64_t offset, slice;
    std::string sent;
  } cases[] = {{1000, 5000, content.substr(1000, 5000)},
               {90000, -1, content.substr(90000)},
               {95000, 20000, content.substr(95000)},
               {100000, 10, ""}};
  for (const auto& c : cases) {
    recording_watch watch;
    HttpClient client = make_client(5000, &watch);
    client.AddHeader("partmd5", "0123");
    client.AddHeader("guid", "t1");
    char buffer[128];
    int length = sizeof buffer;
    ASSERT_EQ(
        client.PostFile(site.url("/up"), buffer, length, path.string(), "t13", c.offset, c.slice),
        0);
    EXPECT_EQ(std::string(buffer, length), "<Result><Status>1</Status></Result>");
    const std::string body = part_header("t13") + c.sent + trailer;
    const auto request = site.last_request();
    // The header fields come out sorted, guid before partmd5, and the multipart Content-Type line
    // closes the head.
    EXPECT_EQ(request.head, head_start("POST", "/up", site.port(), body.size()) +
                                "guid: t1\r\npartmd5: 0123\r\nContent-Type: multipart/form-data; "
                                "boundary=---------------------------7b4a6d158c9\r\n\r\n");
    // Compared as a bool so that a mismatch prints the case's offset instead of the whole body.
    EXPECT_TRUE(request.body == body) << c.offset;
  }
}

// File errors are found before any connection is made, so the server must see none. An offset of 4
// lies past the end of the 3-byte file and fails, whereas an offset equal to the size is accepted.
TEST(HttpClient, PostFileFileErrors) {
  const auto path = qel_test::test_dir() / "small";
  qel_test::write_file(path, "abc");
  fs::server site;
  HttpClient client = make_client();
  char buffer[16];
  int length = sizeof buffer;
  EXPECT_EQ(client.PostFile(site.url("/up"), buffer, length,
                            (qel_test::test_dir() / "none").string(), "p", 0, -1),
            3);
  EXPECT_FALSE(client.GetErrorText().empty());
  EXPECT_EQ(client.PostFile(site.url("/up"), buffer, length, path.string(), "p", 4, -1), 3);
  EXPECT_EQ(site.connection_count(), 0u);
}

// Each script is one way a reply can be cut into packets or framed. A reply with neither
// Content-Length nor Transfer-Encoding is read as chunks here, which is why several scripts go
// from the blank line straight to a chunk size. Chunk data is taken by count, so the 4 bytes
// "\r\nab" survive; the size "1A" is hex for 26 and arrives in two packets. Broken chunks give 4
// and a cut connection 2, and both are tried 3 times, unlike a refused status.
TEST(HttpClient, ReplyFramings) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  struct {
    const char* name;
    fs::raw_script script;
    int result;
    std::string body;
    int connections;
  } cases[] = {
      // The whole reply in the head's packet; the server then stays silent, so
      // a further receive would only time out.
      {"body in the head packet",
       {fs::read_request(), fs::send(ok + "Content-Length: 5\r\n\r\nhello"), fs::hold()},
       0,
       "hello",
       1},
      {"head split over packets",
       {fs::read_request(), fs::send("HTTP/1.1 20"), fs::pause_ms(30),
        fs::send("0 OK\r\nContent-Le"), fs::pause_ms(30), fs::send("ngth: 5\r\n\r"),
        fs::pause_ms(30), fs::send("\nhe"), fs::pause_ms(30), fs::send("llo"), fs::hold()},
       0,
       "hello",
       1},
      {"bytes past the length",
       {fs::read_request(), fs::send(ok + "Content-Length: 3\r\n\r\nabcdef"), fs::hold()},
       0,
       "abc",
       1},
      {"empty body",
       {fs::read_request(), fs::send(ok + "Content-Length: 0\r\n\r\n"), fs::hold()},
       0,
       "",
       1},
      {"chunked with CR LF in the data",
       {fs::read_request(), fs::send(ok + "\r\n4\r\n\r\nab\r\n0\r\n\r\n"), fs::close()},
       0,
       "\r\nab",
       1},
      {"chunked over packets, with an extension",
       {fs::read_request(), fs::send(ok + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r"),
        fs::pause_ms(30), fs::send("\nhel"), fs::pause_ms(30), fs::send("lo\r\n1"),
        fs::pause_ms(30), fs::send("A\r\n"), fs::send(std::string(26, 'z') + "\r\n0\r\n\r\n"),
        fs::close()},
       0,
       "hello" + std::string(26, 'z'),
       1},
      {"first chunk of size 0",
       {fs::read_request(), fs::send(ok + "\r\n0\r\n\r\n"), fs::close()},
       4,
       "",
       kRetries + 1},
      {"chunk size without digits",
       {fs::read_request(), fs::send(ok + "\r\nxyz\r\n"), fs::close()},
       4,
       "",
       kRetries + 1},
      {"chunk size overflowing",
       {fs::read_request(), fs::send(ok + "\r\nFFFFFFFFFFFFFFFFFF\r\nab"), fs::close()},
       4,
       "",
       kRetries + 1},
      {"chunk data without CR LF",
       {fs::read_request(), fs::send(ok + "\r\n2\r\nabcd\r\n0\r\n\r\n"), fs::close()},
       4,
       "",
       kRetries + 1},
      {"cut short",
       {fs::read_request(), fs::send(ok + "Content-Length: 10\r\n\r\nabc"), fs::close()},
       2,
       "",
       kRetries + 1},
      {"reset before the head", {fs::read_request(), fs::reset()}, 2, "", kRetries + 1},
  };
  // The server and the client are new for each case, so the connection count belongs to that case
  // alone.
  for (const auto& c : cases) {
    fs::raw_server server;
    server.add_script(c.script);
    HttpClient client = make_client();
    const auto reply = get(client, server.url("/x"));
    EXPECT_EQ(reply.result, c.result) << c.name;
    EXPECT_EQ(reply.body, c.body) << c.name;
    EXPECT_EQ(server.connections(), c.connections) << c.name;
  }
}

// A buffer that is too small is no failure: the call still gives 0 and the first 4 of the 10
// bytes.
TEST(HttpClient, CopiesAtMostTheCallersLength) {
  fs::server site;
  site.on_any(fs::reply::text("0123456789"));
  HttpClient client = make_client();
  EXPECT_EQ(get(client, site.url("/"), 4).body, "0123");
}

// A complete reply with an error status is final, so each of the two requests makes one
// connection. The error text is the status line without the HTTP version.
TEST(HttpClient, StatusFailuresAreNotRetried) {
  fs::server site;
  site.on("GET", "/boom", fs::reply::text("oops", 500));
  site.on("GET", "/gone", fs::reply::text("nope", 404));
  HttpClient client = make_client();
  EXPECT_EQ(get(client, site.url("/boom")).result, 4);
  EXPECT_EQ(client.GetErrorText(), "500 Internal Server Error");
  EXPECT_EQ(get(client, site.url("/gone")).result, 4);
  EXPECT_EQ(client.GetErrorText(), "404 Not Found");
  EXPECT_EQ(site.connection_count(), 2u);
}

// A GET goes on to the Location and returns what it finds there. A POST doesn't: the redirect's
// own body is handed back as a success. That makes 3 requests in all, two for the GET and one for
// the POST.
TEST(HttpClient, RedirectsAreFollowedByGetsOnly) {
  fs::server site;
  site.on("GET", "/from", fs::reply::redirect(site.url("/to")));
  site.on("GET", "/to", fs::reply::text("landed"));
  site.on("POST", "/from", fs::reply::redirect(site.url("/to")));
  HttpClient client = make_client();
  EXPECT_EQ(get(client, site.url("/from")).body, "landed");
  EXPECT_EQ(site.requests().at(1).target, "/to");

  char buffer[64];
  int length = sizeof buffer;
  ASSERT_EQ(client.PostForm(site.url("/from"), buffer, length), 0);
  EXPECT_EQ(std::string(buffer, length), "redirected to " + site.url("/to"));
  EXPECT_EQ(site.request_count(), 3u);
}

// Ten redirects are followed and the eleventh is refused, so one operation sends 1 + 10 = 11
// requests. The count is per operation: the Probe starts from zero again and brings the server's
// total to 22.
TEST(HttpClient, RedirectLoopsEndAfterTenRedirects) {
  fs::server site;
  site.on("GET", "/a", fs::reply::redirect(site.url("/b")));
  site.on("GET", "/b", fs::reply::redirect(site.url("/a")));
  site.on("GET", "/same", fs::reply::text("no location", 302));  // asks the same URL again
  HttpClient client = make_client();
  EXPECT_EQ(get(client, site.url("/a")).result, 4);
  EXPECT_EQ(client.GetErrorText(), "重定向超过10次");
  EXPECT_EQ(site.request_count(), 11u);

  char buffer[64];
  int length = sizeof buffer;
  std::int64_t size = 0;
  EXPECT_EQ(client.Probe(site.url("/same"), buffer, length, size), 4);
  EXPECT_EQ(site.request_count(), 22u);
}

// Replies that exceed a limit or carry an invalid length would fail the same way again, so they
// give 4 after one connection. The limits are 65536 bytes for a body and 2047 for a head.
TEST(HttpClient, RepliesBeyondTheBuffersFailOnce) {
  struct {
    const char* name;
    fs::reply reply;
    std::string text;
  } cases[] = {
      {"Content-Length over 65536", fs::reply::of_size(70000), "响应内容超过65536字节"},
      {"chunked over 65536",
       [] {
         fs::reply r = fs::reply::of_size(70000);
         // With chunks no length is announced, so the limit has to be noticed while reading: six
         // chunks of 10000 still fit, the seventh does not.
         r.frame = fs::reply::framing::chunked;
         r.chunk_size = 10000;
         return r;
       }(),
       "响应内容超过65536字节"},
      {"head without its end",
       fs::reply::raw_bytes("HTTP/1.1 200 OK\r\nX: " + std::string(3000, 'a')),
       "响应头超过2047字节"},
      {"negative length", fs::reply::raw_bytes("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n"),
       "响应的Content-Length无效"},
  };
  for (const auto& c : cases) {
    fs::server site;
    site.on_any(c.reply);
    HttpClient client = make_client();
    EXPECT_EQ(get(client, site.url("/big")).result, 4) << c.name;
    EXPECT_EQ(client.GetErrorText(), c.text) << c.name;
    EXPECT_EQ(site.connection_count(), 1u) << c.name;
  }
}

TEST(HttpClient, BadUrlsFailWithoutConnecting) {
  fs::server site;
  const std::string port = std::to_string(site.port());
  const std::pair<std::string, const char*> cases[] = {
      {"http://127.0.0.1:" + port, "URL格式错误"},
      {"127.0.0.1:" + port + "/a", "URL格式错误"},
      {"http://127.0.0.1:0/a", "URL格式错误"},
      {"http://127.0.0.1:99999/a", "URL格式错误"},
      {"http://127.0.0.1:" + port + "/" + std::string(2000, 'p'), "URL过长：请求头超过2047字节"},
  };
  for (const auto& c : cases) {
    HttpClient client = make_client();
    EXPECT_EQ(get(client, c.first).result, 1) << c.first.substr(0, 40);
    EXPECT_EQ(client.GetErrorText(), c.second);
  }
  EXPECT_EQ(site.connection_count(), 0u);
}

// The same result code 2 covers a refused connection, an unknown name, a connection timeout and a
// receive timeout; only the error text tells some of them apart. The timeout is short because it
// is waited out again on each attempt.
TEST(HttpClient, NetworkFailuresGiveTheChannelsText) {
  HttpClient client = make_client(300);
  EXPECT_EQ(get(client, "http://127.0.0.1:" + std::to_string(fs::closed_port()) + "/").result, 2);
  EXPECT_EQ(client.GetErrorText(), "连接服务器失败");
  EXPECT_EQ(get(client, "http://" + net_test::unresolvable_name() + "/").result, 2);
  EXPECT_EQ(client.GetErrorText(), "连接服务器失败");
  fs::silent_listener silent;
  EXPECT_EQ(get(client, "http://127.0.0.1:" + std::to_string(silent.port()) + "/").result, 2);
  EXPECT_EQ(client.GetErrorText(), "连接服务器超时");
  fs::raw_server quiet;
  quiet.add_script({fs::read_request(), fs::hold()});
  EXPECT_EQ(get(client, quiet.url("/")).result, 2);
  EXPECT_EQ(client.GetErrorText(), "接收数据超时");
  // A receive timeout counts as a network failure and is therefore retried.
  EXPECT_EQ(quiet.connections(), kRetries + 1);
}

TEST(HttpClient, StopFromAnotherThreadEndsTheOperation) {
  fs::raw_server server;
  server.add_script({fs::read_request(), fs::hold()});
  // The timeout is far above the 10000 ms checked below, so an early return can only come from
  // Stop.
  HttpClient client = make_client(30000);
  net_test::stopwatch watch;
  std::thread stopper([&] {
    while (server.connections() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The extra wait lets the client get from connecting to waiting for the reply, which never
    // comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Stop();
  });
  EXPECT_EQ(get(client, server.url("/")).result, 5);
  stopper.join();
  EXPECT_LT(watch.ms(), 10000);
  // A stop is not treated as a network failure: no further attempt follows it.
  EXPECT_EQ(server.connections(), 1);
  // The next operation runs normally.
  fs::server site;
  // The stop applies to the operation it interrupted and must not linger, or this request would
  // end with 5 as well.
  site.on_any(fs::reply::text("again"));
  EXPECT_EQ(get(client, site.url("/")).body, "again");
}

TEST(HttpClient, HeaderNamesAreReadWithoutRegardToCase) {
  // A server that names its head lines in lower case, as HTTP allows.
  fs::server site;
  site.lower_case_head_names(true);
  site.on("GET", "/from", fs::reply::redirect(site.url("/to")));
  site.on("GET", "/to", fs::reply::text("landed"));
  site.on("GET", "/file", fs::reply::of_size(100000));
  site.on("POST", "/form", fs::reply::text("<Result/>"));
  recording_watch watch;
  HttpClient client = make_client(5000, &watch);

  EXPECT_EQ(get(client, site.url("/from")).body, "landed");
  EXPECT_EQ(site.requests().at(1).target, "/to");
  char buffer[256];
  int length = sizeof buffer;
  ASSERT_EQ(client.PostForm(site.url("/form"), buffer, length), 0);
  EXPECT_EQ(std::string(buffer, length), "<Result/>");
  length = sizeof buffer;
  // The size starts at 0 so that the 6 checked below, the length of "landed", must come from the
  // lower-case content-length line.
  std::int64_t size = 0;
  ASSERT_EQ(client.Probe(site.url("/from"), buffer, length, size), 0);
  EXPECT_EQ(std::string(buffer, length), site.url("/to"));
  EXPECT_EQ(size, 6);
  const auto path = qel_test::test_dir() / "part";
  ASSERT_EQ(client.GetToFile(path.string(), site.url("/file")), 0);
  EXPECT_TRUE(qel_test::slurp(path) == fs::pattern(100000));
  // The same watch was in place for the GETs, the form and the probe, yet only the file download
  // reports a length.
  EXPECT_EQ(watch.lengths, std::vector<std::int64_t>{100000});

  // Other spellings: mixed case, no blank or a tab after the colon, blanks
  // after the value.
  fs::raw_server server;
  server.add_script(fs::answer(fs::reply_head("302 Found", {"LOCATION:" + server.url("/b") + "  "})));
  server.add_script(fs::answer(fs::reply_head("200 OK", {"CoNtEnT-lEnGtH:\t5"}) + "hello"));
  EXPECT_EQ(get(client, server.url("/a")).body, "hello");
  ASSERT_EQ(server.received().size(), 2u);
  // The blanks after the Location value must be trimmed, or they would end up in the request
  // target. rfind with position 0 tests for a prefix.
  EXPECT_EQ(server.received()[1].rfind("GET /b HTTP/1.1\r\n", 0), 0u);
}

TEST(HttpClient, NetworkFailuresArePausedBeforeTheNextAttempt) {
  // A peer that cuts every body: each attempt waits longer before it
  // connects, 50 ms, then doubling up to 1 s; the attempts stay retries + 1.
  fs::raw_server server;
  server.add_script({fs::read_request(), fs::send(fs::reply_head("200 OK", {"Content-Length: 100"}) + "abc"),
                     fs::close()});
  // Six retries make seven attempts with six pauses between them, enough to reach the limit: after
  // 800 ms the doubled 1600 is cut to 1000.
  HttpClient client(nullptr, 0x80000, 5000, 6, 0);
  EXPECT_EQ(get(client, server.url("/x")).result, 2);
  const auto accepted = server.accepted_at();
  ASSERT_EQ(accepted.size(), 7u);
  const int pauses[] = {50, 100, 200, 400, 800, 1000};
  for (std::size_t i = 0; i + 1 < accepted.size(); ++i) {
    EXPECT_EQ(client.RetryPauseMs(static_cast<int>(i) + 1), pauses[i]);
    // Only a lower bound is checked, since a busy machine may stretch the gaps but must never
    // shorten them.
    EXPECT_GE(accepted[i + 1] - accepted[i], std::chrono::milliseconds(pauses[i])) << i;
  }
  // A high retry number must stay at the limit; doubling 50 that often would overflow an int.
  EXPECT_EQ(client.RetryPauseMs(200), 1000);

  // A refused status is not a network failure: no pause, no retry.
  fs::server site;
  site.on_any(fs::reply::text("nope", 503));
  EXPECT_EQ(get(client, site.url("/")).result, 4);
  EXPECT_EQ(site.connection_count(), 1u);
}

// Stop has to wake a client that is sleeping between attempts and not only one that is blocked on
// a socket.
TEST(HttpClient, StopEndsAPauseAtOnce) {
  fs::raw_server server;
  server.add_script({fs::read_request(), fs::reset()});
  HttpClient client = make_client();
  client.SetRetryPause(600000, 600000);  // ten minutes
  std::thread stopper([&] {
    // The pause begins once the client has seen the reset.
    server.wait_for_ended(1, 10000);
    client.Stop();
  });
  // The request runs on a second thread so that the wait for it can be bounded. A future from
  // std::async blocks in its destructor until the task is done, so simply returning from the test
  // would still sit out the pause; _Exit runs no destructors.
  std::future<int> result =
      std::async(std::launch::async, [&] { return get(client, server.url("/")).result; });
  const bool ended = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  stopper.join();
  if (!ended) {
    // The stop did not reach the pause: end the process rather than wait ten minutes.
    std::fprintf(stderr, "the stop did not end the pause\n");
    std::_Exit(1);
  }
  EXPECT_EQ(result.get(), 5);
  EXPECT_EQ(server.connections(), 1);
}

// Probe gives the URL it ended at, in the buffer, and the announced size, without delivering the
// body.
TEST(HttpClient, ProbeReadsTheHeadOnlyAndFollowsRedirects) {
  fs::server site;
  site.on("GET", "/seg1.flv", fs::reply::redirect(site.url("/store/seg1.flv?k=1")));
  site.on("GET", "/store/seg1.flv", fs::reply::of_size(50000));
  site.on("GET", "/nolength", fs::reply::raw_bytes("HTTP/1.1 200 OK\r\n\r\nxyz"));
  site.on("GET", "/missing", fs::reply::text("no", 404));
  HttpClient client = make_client();
  const std::string final_url = site.url("/store/seg1.flv?k=1");

  char buffer[256];
  int length = sizeof buffer;
  std::int64_t size = 0;
  ASSERT_EQ(client.Probe(site.url("/seg1.flv"), buffer, length, size), 0);
  EXPECT_EQ(std::string(buffer, length), final_url);
  EXPECT_EQ(size, 50000);

  // A URL longer than the buffer is cut to its capacity and the call still succeeds.
  length = 10;
  ASSERT_EQ(client.Probe(site.url("/seg1.flv"), buffer, length, size), 0);
  EXPECT_EQ(std::string(buffer, length), final_url.substr(0, 10));

  length = sizeof buffer;
  ASSERT_EQ(client.Probe(site.url("/nolength"), buffer, length, size), 0);
  // A reply without a Content-Length is valid here and reported as size -1.
  EXPECT_EQ(size, -1);
  EXPECT_EQ(client.Probe(site.url("/missing"), buffer, length, size), 4);
}

// A file download has no 65536-byte limit and also accepts a body that simply ends when the server
// closes. Bytes beyond Content-Length are left out of the file.
TEST(HttpClient, GetToFileWritesTheBodyWhateverItsFraming) {
  const std::string body = fs::pattern(300000);
  const auto framed = [&](fs::reply::framing frame) {
    fs::reply r = fs::reply::text(body);
    r.frame = frame;
    // The 300000 bytes are split into four chunks of 70000 and one of 20000.
    r.chunk_size = 70000;
    return r;
  };
  struct {
    const char* name;
    fs::reply reply;
    std::string file;
    std::int64_t announced;
  } cases[] = {
      {"length", framed(fs::reply::framing::length), body, 300000},
      {"chunked", framed(fs::reply::framing::chunked), body, -1},
      {"ended by close", framed(fs::reply::framing::close), body, -1},
      {"bytes past the length",
       fs::reply::raw_bytes("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" +
                            body.substr(0, 3000)),
       body.substr(0, 1000), 1000},
      {"empty", fs::reply::text(""), "", 0},
  };
  for (const auto& c : cases) {
    fs::server site;
    site.on_any(c.reply);
    recording_watch watch;
    HttpClient client = make_client(5000, &watch);
    const auto path = qel_test::fresh_dir("parts") / "t1_0";
    // The old file is longer than each of the bodies, so a missing truncation would leave a tail
    // of 'o' behind.
    qel_test::write_file(path, std::string(400000, 'o'));  // replaced, never appended to
    EXPECT_EQ(client.GetToFile(path.string(), site.url("/part")), 0) << c.name;
    EXPECT_TRUE(qel_test::slurp(path) == c.file) << c.name;
    EXPECT_EQ(watch.lengths, std::vector<std::int64_t>{c.announced}) << c.name;
  }
}

// A chunked body whose first chunk has size 0 is refused with 4, although Content-Length: 0 gives
// an empty file and success. A missing target folder is not created and gives the file error 3.
TEST(HttpClient, GetToFileFailures) {
  fs::server site;
  site.on("GET", "/gone", fs::reply::text("nope", 404));
  site.on("GET", "/zero",
          fs::reply::raw_bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"));
  site.on("GET", "/ok", fs::reply::text("data"));
  HttpClient client = make_client();
  const auto path = (qel_test::test_dir() / "part").string();
  EXPECT_EQ(client.GetToFile(path, site.url("/gone")), 4);
  EXPECT_EQ(client.GetErrorText(), "404 Not Found");
  EXPECT_EQ(client.GetToFile(path, site.url("/zero")), 4);
  EXPECT_EQ(client.GetToFile((qel_test::test_dir() / "no" / "part").string(), site.url("/ok")), 3);
  EXPECT_FALSE(client.GetErrorText().empty());
}

TEST(HttpClient, StopDuringAFileDownload) {
  fs::raw_server server;
  // A fifth of the announced body arrives and then nothing more, so the stop meets the client in
  // the middle of the body.
  server.add_script(
      {fs::read_request(),
       fs::send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + fs::pattern(200000)),
       fs::hold()});
  HttpClient client = make_client(30000);
  std::thread stopper([&] {
    while (server.connections() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.Stop();
  });
  net_test::stopwatch watch;
  EXPECT_EQ(client.GetToFile((qel_test::test_dir() / "part").string(), server.url("/")), 5);
  stopper.join();
  EXPECT_LT(watch.ms(), 10000);
}
