// The fake site itself: what it records, the bytes it sends, and its TLS
// listener, checked with a raw socket client and with libcurl.
#include "tests/fakesite/fakesite.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// Returns a connected socket that the caller must close, or -1 with errno telling why the
// connection failed.
int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // close may overwrite errno, and ClosedPortRefuses reads it after this function returns.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  // A read that gets nothing for five seconds fails with -1, so a server that never closes cannot
  // hang the tests.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// Sends `request` as it is and returns every byte the server sends until it closes.
std::string round_trip(std::uint16_t port, const std::string& request) {
  const int fd = connect_to(port);
  EXPECT_GE(fd, 0);
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
  // that would end the process.
  EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string reply;
  char block[4096];
  // Zero means the server closed and -1 an error or the receive timeout; both end the loop, and
  // the bytes read so far are returned. Appending by count keeps zero bytes in a body intact.
  for (ssize_t got; (got = ::recv(fd, block, sizeof block, 0)) > 0;) reply.append(block, got);
  ::close(fd);
  return reply;
}

// Needs no body and no length, as the blank line ends the request.
std::string get(std::uint16_t port, const std::string& target) {
  return round_trip(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
}

TEST(FakesiteTest, RecordsRequestsAndRoutesByMethodAndPath) {
  fakesite::server site;
  site.on("POST", "/api", fakesite::reply::text("posted"));
  site.on("", "/any", fakesite::reply::text("any method"));
  site.on("GET", "/q", [](const fakesite::request& r) { return fakesite::reply::text(r.query); });

  const std::string post = "POST /api HTTP/1.1\r\nHost: x\r\nX-Case: Mixed\r\n"
                           "Content-Length: 5\r\n\r\na=1&b";
  // Comparing the whole reply pins the order of the head lines as well as the length, 6 for
  // "posted".
  EXPECT_EQ(round_trip(site.port(), post),
            "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nposted");
  // Searching from the blank line onward proves that the match is in the body; %20 shows that the
  // query is passed on undecoded.
  EXPECT_NE(get(site.port(), "/q?x=1&y=%20").find("\r\n\r\nx=1&y=%20"), std::string::npos);
  EXPECT_NE(round_trip(site.port(), "DELETE /any HTTP/1.1\r\n\r\n").find("any method"),
            std::string::npos);
  // The path is registered for POST only, so a GET falls through to the 404, whose status line is
  // 22 characters long.
  EXPECT_EQ(get(site.port(), "/api").compare(0, 22, "HTTP/1.1 404 Not Found"), 0);

  const std::vector<fakesite::request> seen = site.requests();
  // The request answered with 404 is recorded too. ASSERT stops the test here, since the lines
  // below index into the vector.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].method, "POST");
  // Dropping the five body bytes leaves the head, including its closing blank line.
  EXPECT_EQ(seen[0].head, post.substr(0, post.size() - 5));
  EXPECT_EQ(seen[0].body, "a=1&b");
  // The lookup ignores case, while the stored name keeps the case in which it was sent.
  EXPECT_EQ(seen[0].header_value("x-case"), "Mixed");
  EXPECT_EQ(seen[0].headers.at(1).name, "X-Case");
  EXPECT_FALSE(seen[0].tls);
  EXPECT_EQ(seen[1].path, "/q");
  EXPECT_EQ(seen[1].query, "x=1&y=%20");
  EXPECT_EQ(seen[1].target, "/q?x=1&y=%20");
  EXPECT_EQ(site.last_request().method, "GET");
  site.clear_requests();
  EXPECT_EQ(site.request_count(), 0u);
}

TEST(FakesiteTest, ShapesReplies) {
  fakesite::server site;
  fakesite::reply chunked = fakesite::reply::text("abcdefg");
  chunked.frame = fakesite::reply::framing::chunked;
  // Seven bytes in chunks of three give sizes 3, 3 and 1, followed by the zero chunk that ends the
  // body.
  chunked.chunk_size = 3;
  site.on("GET", "/chunked", chunked);
  fakesite::reply closing = fakesite::reply::text("till close");
  closing.frame = fakesite::reply::framing::close;
  site.on("GET", "/close", closing);
  fakesite::reply cut = fakesite::reply::of_size(100);
  // The cut counts bytes of the whole reply. A head announcing 100 bytes takes at least 59, so
  // this one ends inside the head.
  cut.cut_after = 50;
  site.on("GET", "/cut", cut);
  site.on("GET", "/raw", fakesite::reply::raw_bytes("garbage\r\n"));
  site.on("GET", "/drop", fakesite::reply::hang_up());
  site.on("GET", "/moved", fakesite::reply::redirect("/there", 301));
  site.on("GET", "/teapot", fakesite::reply::text("", 418).with_header("X-A", "1"));
  // A shared body goes out as it is, in pieces and cut like any other.
  fakesite::reply shared = fakesite::reply::shared(std::make_shared<const std::string>("0123456789"));
  // The framing stays Content-Length here, so the size only splits the ten bytes into writes of 4,
  // 4 and 2, with the pause between them and no chunk marks in the output.
  shared.chunk_size = 4;
  shared.pace = 1ms;
  site.on("GET", "/shared", shared);
  shared.cut_after = 60;  // the 58-byte head and two bytes of the body
  // Replies are registered by value, so the cut set after the first registration does not affect
  // /shared.
  site.on("GET", "/shared-cut", shared);

  EXPECT_EQ(get(site.port(), "/chunked"),
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
            "3\r\nabc\r\n3\r\ndef\r\n1\r\ng\r\n0\r\n\r\n");
  EXPECT_EQ(get(site.port(), "/close"),
            "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\ntill close");
  EXPECT_EQ(get(site.port(), "/cut").size(), 50u);
  EXPECT_EQ(get(site.port(), "/raw"), "garbage\r\n");
  EXPECT_EQ(get(site.port(), "/drop"), "");
  EXPECT_NE(get(site.port(), "/moved").find("301 Moved Permanently\r\nLocation: /there\r\n"),
            std::string::npos);
  // A status without a known phrase gets the word "Status", and an empty body still announces its
  // length of 0.
  EXPECT_EQ(get(site.port(), "/teapot"),
            "HTTP/1.1 418 Status\r\nX-A: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(get(site.port(), "/shared"), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123456789");
  EXPECT_EQ(get(site.port(), "/shared-cut"), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n01");
  // The pattern's bytes do not depend on the requested size, so a shorter one is a prefix of a
  // longer one.
  EXPECT_EQ(fakesite::pattern(64), fakesite::pattern(100).substr(0, 64));
  // One connection for each of the nine fetches above, the dropped one included.
  EXPECT_EQ(site.connection_count(), 9u);
}

// The body arrives as chunks of 4 and 5 bytes, the second with an extension and the last followed
// by a trailer line; only the nine data bytes may reach the recorded body.
TEST(FakesiteTest, ReadsChunkedAndContinuedRequestBodies) {
  fakesite::server site;
  site.on_any(fakesite::reply::text("ok"));
  const std::string reply =
      round_trip(site.port(),
               "POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n"
               "4\r\nwiki\r\n5;x=y\r\npedia\r\n0\r\nTrailer: 1\r\n\r\n");
  // The interim reply is 25 bytes long and must come before the final one. The client here sends
  // its body without waiting for it.
  EXPECT_EQ(reply.compare(0, 25, "HTTP/1.1 100 Continue\r\n\r\n"), 0);
  // last_request throws when nothing was recorded, so the test must stop here on a time-out.
  ASSERT_TRUE(site.wait_for_requests(1, 5s));
  EXPECT_EQ(site.last_request().body, "wikipedia");
}

TEST(FakesiteTest, BrokenRequestsAreNotRecorded) {
  fakesite::server site;
  // The first request has a malformed request line, the second a head line without a colon. Both
  // connections are still counted below.
  EXPECT_EQ(round_trip(site.port(), "NONSENSE\r\n\r\n"), "");
  EXPECT_EQ(round_trip(site.port(), "GET / HTTP/1.1\r\nno colon\r\n\r\n"), "");
  EXPECT_EQ(site.request_count(), 0u);
  EXPECT_EQ(site.connection_count(), 2u);
}

TEST(FakesiteTest, HandlerExceptionGivesServerError) {
  fakesite::server site;
  // The return type must be spelled out: a lambda that only throws would be deduced as void and
  // could not be stored as a handler.
  site.on_any([](const fakesite::request&) -> fakesite::reply { throw std::runtime_error("boom"); });
  EXPECT_NE(get(site.port(), "/").find("500 Internal Server Error"), std::string::npos);
}

TEST(FakesiteTest, StopsDuringALongDelay) {
  fakesite::reply slow = fakesite::reply::text("late");
  slow.delay = 1h;
  // The lambda's scope destroys the server while the client socket lives on, so the read below
  // sees what the destructor did to the connection.
  const int fd = [&] {
    fakesite::server site;
    site.on_any(slow);
    const int client = connect_to(site.port());
    const std::string request = "GET / HTTP/1.1\r\n\r\n";
    ::send(client, request.data(), request.size(), MSG_NOSIGNAL);
    // Waiting for the request ensures that the server has taken it in before the destructor
    // starts; otherwise the test could end without a reply being pending.
    EXPECT_TRUE(site.wait_for_requests(1, 5s));
    return client;  // the server's destructor must not wait for the delay
  }();
  char byte;
  // Only an orderly close gives 0: a byte of the late reply would give 1, and the receive timeout
  // -1.
  EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
  ::close(fd);
}

TEST(FakesiteTest, ClosedPortRefuses) {
  EXPECT_EQ(connect_to(fakesite::closed_port()), -1);
  EXPECT_EQ(errno, ECONNREFUSED);
}

// libcurl may deliver a body in several calls, so each one appends. Returning any other count than
// the bytes offered would make libcurl abort the transfer.
size_t append_body(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The body is appended to, not cleared, so callers pass a fresh string. A null ca_file leaves
// libcurl with its default trust settings.
CURLcode curl_get(const std::string& url, const char* ca_file, std::string& body) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (ca_file) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return result;
}

TEST(FakesiteTest, TlsListenerIsTrustedThroughItsAuthorityOnly) {
  fakesite::server site(fakesite::server::security::tls);
  site.on("GET", "/secret", fakesite::reply::text("over tls"));
  EXPECT_EQ(site.base_url().compare(0, 8, "https://"), 0);

  std::string body;
  EXPECT_EQ(curl_get(site.url("/secret"), fakesite::ca_file().c_str(), body), CURLE_OK);
  EXPECT_EQ(body, "over tls");
  std::string by_name;
  // libcurl checks the host name against the certificate, so this fetch covers localhost where the
  // one before covered the numeric address.
  EXPECT_EQ(curl_get("https://localhost:" + std::to_string(site.port()) + "/secret",
                     fakesite::ca_file().c_str(), by_name),
            CURLE_OK);
  EXPECT_EQ(by_name, "over tls");
  ASSERT_EQ(site.request_count(), 2u);
  EXPECT_TRUE(site.last_request().tls);

  std::string untrusted;
  // Without the authority file the handshake fails before any HTTP is sent, which is why the
  // request count stays at 2.
  EXPECT_EQ(curl_get(site.url("/secret"), nullptr, untrusted), CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(site.request_count(), 2u);
}

}  // namespace
