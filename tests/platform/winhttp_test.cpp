// The WinHTTP stand-in against the local test site: URL cracking, the steps of
// an exchange, redirects, TLS, time-outs and the error numbers of failures.
#include "platform/winhttp/winhttp.h"

#include "tests/fakesite/fakesite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

namespace wh = platform::winhttp;
using namespace std::chrono_literals;

// Turns each char into one wide character, which is right for ASCII text only.
std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The defaults are those of a URL that is refused, so such a row gives just the URL and the error.
struct crack_case {
  std::wstring url;
  int error;  // 0: cracks
  int scheme = 0;
  std::wstring host = L"";
  std::uint16_t port = 0;
  std::wstring path = L"";
  std::wstring extra = L"";
};

TEST(WinhttpCrackTest, Table) {
  // Each long part has 255 characters, the most that passes with the limit of 256 given to
  // crack_url; rows with one character more expect error_insufficient_buffer.
  const std::wstring name255(255, L'h');
  const std::wstring path255 = L"/" + std::wstring(254, L'p');
  const std::wstring extra255 = L"?" + std::wstring(254, L'q');
  // The rows that crack show how the parts are cut: the user name and password are dropped, the
  // brackets of an IPv6 address are removed, and an empty port gives the scheme's default. The
  // query and the fragment stay together in extra, and a URL without a path gives an empty path,
  // not "/".
  const crack_case cases[] = {
      {L"http://site.example/a/b", 0, wh::scheme_http, L"site.example", 80, L"/a/b", L""},
      {L"HTTPS://site.example/", 0, wh::scheme_https, L"site.example", 443, L"/", L""},
      {L"https://site.example:8443", 0, wh::scheme_https, L"site.example", 8443, L"", L""},
      {L"http://u:pw@h:81/x?y=1#f", 0, wh::scheme_http, L"h", 81, L"/x", L"?y=1#f"},
      {L"http://h#frag", 0, wh::scheme_http, L"h", 80, L"", L"#frag"},
      {L"http://[::1]:8080/v6", 0, wh::scheme_http, L"::1", 8080, L"/v6", L""},
      {L"http://h:/p", 0, wh::scheme_http, L"h", 80, L"/p", L""},
      {L"http://" + name255 + L"/", 0, wh::scheme_http, name255, 80, L"/", L""},
      {L"http://h" + path255, 0, wh::scheme_http, L"h", 80, path255, L""},
      {L"http://h/" + extra255, 0, wh::scheme_http, L"h", 80, L"/", extra255},
      {L"http://" + name255 + L"h/", wh::error_insufficient_buffer},
      {L"http://h" + path255 + L"p", wh::error_insufficient_buffer},
      {L"http://h/" + extra255 + L"q", wh::error_insufficient_buffer},
      {L"ftp://h/file", wh::error_unrecognized_scheme},
      {L"mailto:someone", wh::error_invalid_url},
      {L"site.example/a", wh::error_invalid_url},
      {L"http:///path", wh::error_invalid_url},
      {L"http://h:65536/", wh::error_invalid_url},
      {L"http://h:8x/", wh::error_invalid_url},
      {L"", wh::error_invalid_url},
  };
  for (const crack_case& c : cases) {
    // Cut to 60 characters, so the rows with long parts don't flood the log.
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()).substr(0, 60));
    wh::url_components parts;
    const bool cracked = wh::crack_url(c.url, wh::crack_escape, 256, parts);
    EXPECT_EQ(cracked, c.error == 0);
    // Compared on success too: a URL that cracks must leave the last error at 0.
    EXPECT_EQ(wh::last_error(), c.error);
    if (!cracked) {
      // After a refusal the scheme must read 0; the other parts are left unchecked.
      EXPECT_EQ(parts.scheme, 0);
      continue;
    }
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.extra, c.extra);
  }
}

// One exchange through every step; records where it stopped and why.
struct outcome {
  std::string failed_at;  // "" when it went through
  // The last error as it stood right after the failing step; 0 when there was none.
  int error = 0;
  // Keeps what was read before a failure, so a body that broke off can be checked as well.
  std::string body;
};

// Takes the steps in the order the interface needs them: crack, connect, open, add headers, send,
// receive, then read until nothing is left. The first step that fails ends the exchange and gives
// its name to the outcome.
outcome run(wh::handle session, const std::string& url, const std::wstring& verb = L"GET",
            const std::string& body = "", const std::wstring& headers = L"") {
  outcome out;
  // Reads the last error while the handles are still open. The closer below runs after the return
  // value is made, so closing them can't replace the number that is reported.
  auto failed = [&out](const char* step) {
    out.failed_at = step;
    out.error = wh::last_error();
    return out;
  };
  wh::url_components parts;
  if (!wh::crack_url(wide(url), wh::crack_escape, 256, parts)) return failed("crack");
  wh::handle connection = wh::connect(session, parts.host, parts.port);
  if (!connection) return failed("connect");
  // Cracking split the path from the query, and the request needs them as one object name. The
  // scheme decides on TLS, not the port: https on port 8443 is still secure.
  wh::handle request = wh::open_request(connection, verb, parts.path + parts.extra,
                                        parts.scheme == wh::scheme_https ? wh::flag_secure : 0u);
  // Closes both handles on each return from here on, the request before its connection. It is set
  // up before the request is checked, so the request may be null; the connection is known not to
  // be.
  struct closer {
    wh::handle request, connection;
    ~closer() {
      if (request) wh::close_handle(request);
      wh::close_handle(connection);
    }
  } close_both{request, connection};
  if (!request) return failed("open_request");
  if (!headers.empty() && !wh::add_request_headers(request, headers, wh::addreq_flag_add)) {
    return failed("add_headers");
  }
  if (!wh::send_request(request, body.data(), body.size())) return failed("send");
  if (!wh::receive_response(request)) return failed("receive");
  for (;;) {
    std::size_t available = 0;
    if (!wh::query_data_available(request, available)) return failed("available");
    // Success with 0 bytes available is the end of the body; a broken transfer makes the query
    // itself fail.
    if (available == 0) break;
    std::string block(available, '\0');
    std::size_t read = 0;
    if (!wh::read_data(request, &block[0], block.size(), read)) return failed("read");
    // Appends the count that was read, which may be less than the block that was asked for.
    out.body.append(block, 0, read);
  }
  return out;
}

// Gives each test its own session and its own plain HTTP site, so request counts start at 0 and
// time-outs set on one session don't reach the next test.
class WinhttpTest : public ::testing::Test {
 protected:
  void SetUp() override { session = wh::open(L"Agent 1.0"); }
  void TearDown() override { wh::close_handle(session); }

  wh::handle session = nullptr;
  fakesite::server site;
};

TEST_F(WinhttpTest, GetSendsPlatformHeadLinesOnly) {
  site.on("GET", "/page", fakesite::reply::text("hello"));
  const outcome got = run(session, site.url("/page"));
  EXPECT_EQ(got.failed_at, "") << got.error;
  EXPECT_EQ(got.body, "hello");
  const fakesite::request seen = site.last_request();
  EXPECT_EQ(seen.header_value("User-Agent"), "Agent 1.0");
  // The port is part of the Host line because it isn't the default port 80.
  EXPECT_EQ(seen.header_value("Host"), "127.0.0.1:" + std::to_string(site.port()));
  // curl adds an Accept line of its own accord, so its absence shows that the line was held back.
  EXPECT_FALSE(seen.has_header("Accept"));
  EXPECT_FALSE(seen.has_header("Content-Type"));
  EXPECT_EQ(seen.version, "HTTP/1.1");
}

TEST_F(WinhttpTest, PostSendsBodyAndAddedLinesExactly) {
  site.on("POST", "/form", fakesite::reply::text("ok"));
  const std::string body(5000, 'b');  // long enough that curl would ask to continue
  const outcome got = run(session, site.url("/form"), L"POST", body,
                          L"Content-type: application/x-www-form-urlencoded\r\nX-Two: 2\r\n");
  EXPECT_EQ(got.failed_at, "");
  const fakesite::request seen = site.last_request();
  EXPECT_EQ(seen.body, body);
  EXPECT_EQ(seen.header_value("Content-Length"), "5000");
  // Searches the raw head, so the spelling "Content-type" must arrive as it was given. The count
  // below ignores case and would find a second line added by default.
  EXPECT_NE(seen.head.find("\r\nContent-type: application/x-www-form-urlencoded\r\n"),
            std::string::npos);
  EXPECT_EQ(seen.header_count("Content-Type"), 1u);
  EXPECT_EQ(seen.header_value("X-Two"), "2");
  // An Expect line would make the client pause for an interim answer before it sends a body of
  // this size.
  EXPECT_FALSE(seen.has_header("Expect"));

  // A POST without a body still has to state its length, as 0.
  EXPECT_EQ(run(session, site.url("/form"), L"POST").failed_at, "");
  EXPECT_EQ(site.last_request().header_value("Content-Length"), "0");
}

TEST_F(WinhttpTest, ObjectNameIsEscapedOnlyWhereItMustBe) {
  site.on_any([](const fakesite::request& r) { return fakesite::reply::text(r.target); });
  wh::handle connection = wh::connect(session, L"127.0.0.1", site.port());
  // The space becomes %20, the Chinese character its three UTF-8 bytes %E4%B8%AD, and the bar %7C.
  // The %26 that is already escaped stays as it is; escaping it again would give %2526 and change
  // its meaning.
  wh::handle request = wh::open_request(connection, L"GET", L"/a b/中?x=%26&y=|", 0);
  ASSERT_TRUE(wh::send_request(request, nullptr, 0));
  ASSERT_TRUE(wh::receive_response(request));
  EXPECT_EQ(site.last_request().target, "/a%20b/%E4%B8%AD?x=%26&y=%7C");
  wh::close_handle(request);
  wh::close_handle(connection);
}

TEST_F(WinhttpTest, ReadsChunkedBodiesAndSkipsInterimHeads) {
  fakesite::reply chunked = fakesite::reply::of_size(100000);
  chunked.frame = fakesite::reply::framing::chunked;
  // 100,000 bytes make 128 chunks of 777 and a last one of 544, so the chunk edges fall at odd
  // places in the body.
  chunked.chunk_size = 777;
  site.on("GET", "/chunked", chunked);
  // Two heads in one answer: the 100 is only interim, and the body belongs to the 200 that
  // follows.
  site.on("GET", "/interim",
          fakesite::reply::raw_bytes("HTTP/1.1 100 Continue\r\n\r\n"
                                     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
  fakesite::reply closing = fakesite::reply::text("to the end");
  // The end of the connection is what ends this body, so a close must count as success here.
  closing.frame = fakesite::reply::framing::close;
  site.on("GET", "/close", closing);

  EXPECT_EQ(run(session, site.url("/chunked")).body, fakesite::pattern(100000));
  EXPECT_EQ(run(session, site.url("/interim")).body, "ok");
  EXPECT_EQ(run(session, site.url("/close")).body, "to the end");
}

TEST_F(WinhttpTest, FollowsRedirectsAsThePlatformDoes) {
  // With an empty method the site answers GET and POST alike, which the redirects below need.
  site.on("", "/see-other", fakesite::reply::redirect("/target", 303));
  site.on("", "/temporary", fakesite::reply::redirect("/target", 307));
  site.on("", "/loop", fakesite::reply::redirect("/loop"));
  site.on("", "/elsewhere", fakesite::reply::redirect("ftp://127.0.0.1/x"));
  site.on("", "/target", [](const fakesite::request& r) {
    return fakesite::reply::text(r.method + " " + r.body);
  });

  // A 303 turns the POST into a GET and drops its body, hence the bare "GET " with its space; a
  // 307 repeats the method and the body.
  EXPECT_EQ(run(session, site.url("/see-other"), L"POST", "a=1").body, "GET ");
  EXPECT_EQ(run(session, site.url("/temporary"), L"POST", "a=1").body, "POST a=1");
  const outcome loop = run(session, site.url("/loop"));
  EXPECT_EQ(loop.failed_at, "receive");
  EXPECT_EQ(loop.error, wh::error_redirect_failed);
  // The first two exchanges took two requests each, 4 in all. The loop took 11: the first request
  // and ten redirects that were followed, before the next one was refused.
  EXPECT_EQ(site.request_count(), 4u + 11u);
  // A redirect to a scheme other than http or https is an error and isn't handed back as an
  // answer.
  EXPECT_EQ(run(session, site.url("/elsewhere")).error, wh::error_redirect_failed);
}

TEST_F(WinhttpTest, HttpsUsesTheTrustedAuthorityAndNeverFallsBackToHttp) {
  fakesite::server secure(fakesite::server::security::tls);
  secure.on("POST", "/api", fakesite::reply::text("secret"));
  // Points from the TLS site to the plain one, so the plain site's request count shows whether the
  // redirect was followed.
  secure.on("GET", "/down", fakesite::reply::redirect(site.url("/plain")));
  site.on("GET", "/plain", fakesite::reply::text("plain"));

  const outcome untrusted = run(session, secure.url("/api"), L"POST", "x=1");
  // The certificate is checked during the send, so the exchange fails before there is an answer to
  // receive.
  EXPECT_EQ(untrusted.failed_at, "send");
  EXPECT_EQ(untrusted.error, wh::error_secure_failure);

  wh::set_trusted_certificates(fakesite::ca_file());
  const outcome trusted = run(session, secure.url("/api"), L"POST", "x=1");
  EXPECT_EQ(trusted.failed_at, "");
  EXPECT_EQ(trusted.body, "secret");
  EXPECT_TRUE(secure.last_request().tls);
  // The redirect from https to http isn't followed and isn't an error either: the caller gets the
  // body of the redirect itself. The count of 0 below proves that the plain site was never asked.
  EXPECT_EQ(run(session, secure.url("/down")).body, "redirected to " + site.url("/plain"));
  EXPECT_EQ(site.request_count(), 0u);

  // Speaks TLS to a port that serves plain HTTP, which counts as a security failure and not as a
  // lost connection. It comes after the count above because it does reach the plain site.
  const outcome tls_to_plain = run(session, "https://127.0.0.1:" + std::to_string(site.port()) + "/");
  EXPECT_EQ(tls_to_plain.error, wh::error_secure_failure);
  // The setting takes no session, so it would otherwise carry over into later tests.
  wh::set_trusted_certificates("");
}

TEST_F(WinhttpTest, FailuresCarryPlatformNumbers) {
  site.on("GET", "/hang-up", fakesite::reply::hang_up());
  site.on("GET", "/garbage", fakesite::reply::raw_bytes("garbage\r\n\r\n"));
  fakesite::reply cut = fakesite::reply::of_size(50000);
  // Promises 50,000 bytes and breaks off after 20,000. The head is complete by then, so receiving
  // succeeds and the loss shows up while the body is read.
  cut.cut_after = 20000;
  site.on("GET", "/cut", cut);

  struct failure_case {
    std::string url;
    std::string step;
    int error;
  };
  // Connecting doesn't touch the network: a closed port and a name that can't be resolved both
  // come to light at the send. Once the request is out, a missing or unreadable head fails the
  // receive.
  const failure_case cases[] = {
      {"http://127.0.0.1:" + std::to_string(fakesite::closed_port()) + "/", "send",
       wh::error_cannot_connect},
      {"http://bad host/", "send", wh::error_name_not_resolved},
      {site.url("/hang-up"), "receive", wh::error_connection_error},
      {site.url("/garbage"), "receive", wh::error_invalid_server_response},
      {site.url("/cut"), "available", wh::error_connection_error},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.url);
    const outcome got = run(session, c.url);
    EXPECT_EQ(got.failed_at, c.step);
    EXPECT_EQ(got.error, c.error);
  }
}

TEST_F(WinhttpTest, ReceiveTimesOutWhenTheServerIsSilent) {
  fakesite::reply slow = fakesite::reply::text("late");
  // An hour is far beyond the 300 ms limit set below, so the time-out decides the result and not
  // the speed of the machine.
  slow.delay = 1h;
  site.on("GET", "/slow", slow);
  fakesite::reply stalls = fakesite::reply::of_size(3000);
  // The head and the first 1,000 of 3,000 bytes arrive at once, then the server pauses for an
  // hour. The receive succeeds, and the next query for data times out.
  stalls.chunk_size = 1000;
  stalls.pace = 1h;
  site.on("GET", "/stalls", stalls);
  ASSERT_TRUE(wh::set_timeouts(session, 0, 5000, 5000, 300));

  const outcome silent = run(session, site.url("/slow"));
  EXPECT_EQ(silent.failed_at, "receive");
  EXPECT_EQ(silent.error, wh::error_timeout);
  const outcome stalled = run(session, site.url("/stalls"));
  EXPECT_EQ(stalled.failed_at, "available");
  EXPECT_EQ(stalled.error, wh::error_timeout);
  // The block that came before the time-out is kept and complete.
  EXPECT_EQ(stalled.body, fakesite::pattern(1000));
}

TEST_F(WinhttpTest, ReceiveAfterATimeOutWaitsAgain) {
  fakesite::reply late = fakesite::reply::text("worth the wait");
  // The first receive gives up after 1,000 ms. The second starts a new limit of 1,000 ms and needs
  // about 500 of it, so it succeeds; a limit counted from the send would already be used up.
  late.delay = 1500ms;
  site.on("POST", "/late", late);
  ASSERT_TRUE(wh::set_timeouts(session, 0, 5000, 5000, 1000));
  wh::handle connection = wh::connect(session, L"127.0.0.1", site.port());
  wh::handle request = wh::open_request(connection, L"POST", L"/late", 0);
  ASSERT_TRUE(wh::send_request(request, "a", 1));
  EXPECT_FALSE(wh::receive_response(request));
  EXPECT_EQ(wh::last_error(), wh::error_timeout);
  EXPECT_TRUE(wh::receive_response(request));
  char body[64];
  std::size_t read = 0;
  // Reading without asking first what is available works too; the buffer of 64 takes the 14 bytes
  // in one call.
  ASSERT_TRUE(wh::read_data(request, body, sizeof body, read));
  EXPECT_EQ(std::string(body, read), "worth the wait");
  wh::close_handle(request);
  wh::close_handle(connection);
}

TEST_F(WinhttpTest, MisuseIsRefused) {
  // A valid address that was never given out as a handle must be refused with an error number.
  EXPECT_FALSE(wh::close_handle(reinterpret_cast<wh::handle>(&site)));
  EXPECT_EQ(wh::last_error(), wh::error_invalid_handle);
  EXPECT_EQ(wh::connect(session, L"", 80), nullptr);
  EXPECT_EQ(wh::last_error(), wh::error_invalid_url);

  wh::handle connection = wh::connect(session, L"127.0.0.1", site.port());
  ASSERT_NE(connection, nullptr);
  // A connection stands where a session is needed: the handle is known but of the wrong type,
  // which has its own number.
  EXPECT_EQ(wh::connect(connection, L"h", 80), nullptr);
  EXPECT_EQ(wh::last_error(), wh::error_incorrect_handle_type);
  // A verb goes into the request line as it is, so spaces and line ends in it would write a
  // request line of their own.
  EXPECT_EQ(wh::open_request(connection, L"GET /x HTTP/1.1\r\n", L"/", 0), nullptr);
  EXPECT_EQ(wh::last_error(), wh::error_invalid_parameter);

  wh::handle request = wh::open_request(connection, L"GET", L"/", 0);
  ASSERT_NE(request, nullptr);
  // One line without a colon refuses the whole text, although the line before it is well formed.
  EXPECT_FALSE(wh::add_request_headers(request, L"X-A: 1\r\nEvil\r\n", wh::addreq_flag_add));
  EXPECT_EQ(wh::last_error(), wh::error_invalid_parameter);
  // A lone carriage return is refused too, since some readers take it as the end of a line.
  EXPECT_FALSE(wh::add_request_headers(request, L"X-A: 1\rInjected: 1", wh::addreq_flag_add));
  std::size_t count = 0;
  // The request is open but not sent, so neither asking for data nor receiving is allowed yet.
  EXPECT_FALSE(wh::query_data_available(request, count));
  EXPECT_EQ(wh::last_error(), wh::error_incorrect_handle_state);
  EXPECT_FALSE(wh::receive_response(request));
  EXPECT_EQ(wh::last_error(), wh::error_incorrect_handle_state);

  EXPECT_TRUE(wh::close_handle(connection));  // the request outlives it
  site.on_any(fakesite::reply::text("still fine"));
  ASSERT_TRUE(wh::send_request(request, nullptr, 0));
  // A request is sent once. The refused call sends nothing, as the count of 1 at the end shows.
  EXPECT_FALSE(wh::send_request(request, nullptr, 0));
  EXPECT_EQ(wh::last_error(), wh::error_incorrect_handle_state);
  ASSERT_TRUE(wh::receive_response(request));
  EXPECT_TRUE(wh::close_handle(request));
  // A closed handle is refused when it is closed again.
  EXPECT_FALSE(wh::close_handle(request));
  EXPECT_EQ(site.request_count(), 1u);
}

}  // namespace
