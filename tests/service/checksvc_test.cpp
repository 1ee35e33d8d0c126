// checksvc as a program: started with an ephemeral port on 127.0.0.1 and a state
// folder of the test's own, talked to over real sockets, stopped by SIGTERM.
#include "tests/service/checksvc_process.h"
#include "tests/service/local_http.h"
#include "tests/support/temp_dir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using checksvc_test::checksvc_process;
using checksvc_test::lines_containing;

// The space after the semicolon belongs to the body: it is one of the 77 bytes that the
// Content-Length check counts.
const std::string expected_body =
    "callBackFromPcClient({\"title\":\"this from server site \",\"status\":\"success\"}); ";

// GoogleTest builds a new fixture for each test, so state_folder is requested anew every time. The
// processes are locals of the test bodies and are therefore killed and reaped before the fixture
// goes away.
class Checksvc : public ::testing::Test {
 protected:
  std::string state_folder = qel_test::fresh_dir("state").string();
  std::string request_log() const { return qel_test::slurp(state_folder + "/123.txt"); }
};

// Starts checksvc on a free port; the port, after the service listens.
int start(std::unique_ptr<checksvc_process>& process, const std::string& state_folder,
          std::vector<std::string> extra = {}) {
  // Port 0 lets the system pick a free port, which is then read from the trace line. The extra
  // arguments follow the fixed ones, so {"--timeout", "30"} gives --service --port 0 --timeout 30.
  std::vector<std::string> args{"--service", "--port", "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  process.reset(new checksvc_process(args, state_folder));
  return process->wait_until_listening();
}

// The path and the query make no difference to the answer. The length is asserted first, so that
// an edit to expected_body fails here and not as a puzzling header mismatch.
TEST_F(Checksvc, AnyGetGetsTheJsonpText) {
  ASSERT_EQ(77u, expected_body.size());
  std::unique_ptr<checksvc_process> service;
  const int port = start(service, state_folder);
  ASSERT_NE(0, port);
  for (const char* target : {"/", "/a?b", "/some/page.html?callback=x&y=1"}) {
    SCOPED_TRACE(target);
    auto reply = checksvc_test::get(port, target);
    EXPECT_EQ(200, reply.status);
    // rfind with position 0 can match only at the start, so this is a prefix test: "text/html;
    // charset=utf-8" passes and "x-text/html" does not.
    EXPECT_EQ(0u, reply.headers["content-type"].rfind("text/html", 0)) << reply.headers["content-type"];
    EXPECT_EQ("77", reply.headers["content-length"]);
    EXPECT_EQ(expected_body, reply.body);
  }
  service->request_stop();
  EXPECT_EQ(0, service->wait_for_exit());
}

// The element is recognised by its local name: no prefix, a foreign prefix, a default namespace
// and an empty nil element all count as parameter. The answer uses the ns1 prefix whatever the
// request used. No stop is requested, so the destructor ends the program.
TEST_F(Checksvc, SoapParameterUnderAnyPrefixGetsNilResult) {
  std::unique_ptr<checksvc_process> service;
  const int port = start(service, state_folder);
  ASSERT_NE(0, port);
  const char* bodies[] = {
      "<parameter>x</parameter>",
      "<ns1:parameter xmlns:ns1=\"http://checksvc.localhost/binding\">x</ns1:parameter>",
      "<m:parameter xmlns:m=\"urn:somewhere-else\">x</m:parameter>",
      "<parameter xmlns=\"urn:a-default-namespace\">x</parameter>",
      "<parameter xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const auto reply = checksvc_test::post_soap(port, body);
    EXPECT_EQ(200, reply.status);
    EXPECT_NE(std::string::npos, reply.body.find("<SOAP-ENV:Body><ns1:parameter xsi:nil=\"true\"/></SOAP-ENV:Body>"))
        << reply.body;
  }
}

// The fault repeats the name as the client wrote it, prefix included, so q:other must come back
// and not just other.
TEST_F(Checksvc, UnknownBodyElementGetsFaultNamingIt) {
  std::unique_ptr<checksvc_process> service;
  const int port = start(service, state_folder);
  ASSERT_NE(0, port);
  const auto reply = checksvc_test::post_soap(port, "<q:other xmlns:q=\"urn:x\">x</q:other>");
  EXPECT_EQ(500, reply.status);
  EXPECT_NE(std::string::npos,
            reply.body.find("<faultstring>Method 'q:other' not implemented: method name or namespace not "
                            "recognized</faultstring>"))
      << reply.body;
  // The loop goes on with the next connection.
  EXPECT_EQ(expected_body, checksvc_test::get(port, "/").body);
}

// One rejected body: what labels the case in a failure message, and faultcode is the full text
// expected between the faultcode tags.
struct refused_post {
  const char* what;
  std::string body;
  std::string faultcode;
};

// A body that is not a SOAP envelope gets the runtime's fault with an error
// status, not a closed connection. The client keeps its socket open: a body
// that has come whole (all its Content-Length bytes) is answered at once,
// long before the connection's time-out, also when its envelope never closes.
TEST_F(Checksvc, MalformedOrForeignXmlGetsAFault) {
  std::unique_ptr<checksvc_process> service;
  const int port = start(service, state_folder, {"--timeout", "30"});
  ASSERT_NE(0, port);
  const std::string soap_11 = "http://schemas.xmlsoap.org/soap/envelope/";
  // Two codes are told apart. A root that is not the SOAP 1.1 Envelope gives VersionMismatch, and
  // this goes for the badly nested case too, whose root is a. Text that is no XML, or a right
  // Envelope with a wrong or unfinished inside, gives Client.
  const refused_post cases[] = {
      {"not XML", "this is not xml", "SOAP-ENV:Client"},
      {"badly nested XML", "<a><b></a></b>", "SOAP-ENV:VersionMismatch"},
      {"envelope in another namespace",
       "<E:Envelope xmlns:E=\"urn:not-soap\"><E:Body><parameter>x</parameter></E:Body></E:Envelope>",
       "SOAP-ENV:VersionMismatch"},
      {"envelope in no namespace", "<Envelope><Body><parameter>x</parameter></Body></Envelope>",
       "SOAP-ENV:VersionMismatch"},
      {"another root element", "<?xml version=\"1.0\"?><parameter>x</parameter>", "SOAP-ENV:VersionMismatch"},
      {"body not in the envelope's namespace",
       "<E:Envelope xmlns:E=\"" + soap_11 + "\"><F:Body xmlns:F=\"urn:other\"><parameter>x</parameter></F:Body>"
       "</E:Envelope>",
       "SOAP-ENV:Client"},
      {"envelope that never closes",
       "<E:Envelope xmlns:E=\"" + soap_11 + "\"><E:Body><parameter>x</parameter>", "SOAP-ENV:Client"},
      {"body that never closes", "<E:Envelope xmlns:E=\"" + soap_11 + "\"><E:Body><parameter>x",
       "SOAP-ENV:Client"},
  };
  for (const refused_post& c : cases) {
    SCOPED_TRACE(c.what);
    // Content-Length is the exact byte count of the body, 15 for "this is not xml", so the service
    // has the whole request even where the XML is cut short.
    auto reply = checksvc_test::exchange(
        port, "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                  std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
    EXPECT_EQ(500, reply.status);
    EXPECT_EQ(0u, reply.headers["content-type"].rfind("text/xml", 0)) << reply.headers["content-type"];
    EXPECT_NE(std::string::npos, reply.body.find("<faultcode>" + c.faultcode + "</faultcode>")) << reply.body;
    EXPECT_NE(std::string::npos, reply.body.find("<faultstring>")) << reply.body;
  }
  // The service goes on with the next connection.
  EXPECT_EQ(expected_body, checksvc_test::get(port, "/").body);
}

TEST_F(Checksvc, RequestLogHoldsALinePerRequestAndIsEmptiedAtStart) {
  // The old content is planted before the start, so an empty log afterwards shows that the service
  // cleared it and did not merely find no file.
  qel_test::write_file(state_folder + "/123.txt", "left from before\n");
  std::unique_ptr<checksvc_process> service;
  int port = start(service, state_folder);
  ASSERT_NE(0, port);
  EXPECT_EQ("", request_log());
  checksvc_test::get(port, "/");
  checksvc_test::get(port, "/a?b");
  checksvc_test::post_soap(port, "<parameter>x</parameter>");
  service->request_stop();
  ASSERT_EQ(0, service->wait_for_exit());
  // Every request adds the same text, whether GET or POST and whatever its target, so three
  // requests give three equal lines. The log is read after the exit, when no write can still be
  // under way.
  EXPECT_EQ("123.txt\n123.txt\n123.txt\n", request_log());

  // The second run uses the same folder, now holding three lines, and must empty it again before
  // it reports that it listens.
  port = start(service, state_folder);
  ASSERT_NE(0, port);
  EXPECT_EQ("", request_log());
}

TEST_F(Checksvc, SilentClientDoesNotHoldTheService) {
  std::unique_ptr<checksvc_process> service;
  const int port = start(service, state_folder, {"--timeout", "1"});
  ASSERT_NE(0, port);
  // The silent client connects first, so a service that handled connections strictly in turn would
  // meet it before the GET. With a time-out of 1 s, the test also accepts an answer that comes
  // only after the silent client has been dropped.
  const int silent = checksvc_test::connect_local(port);
  ASSERT_GE(silent, 0);
  const auto reply = checksvc_test::get(port, "/");
  EXPECT_EQ(200, reply.status);
  EXPECT_EQ(expected_body, reply.body);
  ::close(silent);
}

TEST_F(Checksvc, StopWhileWaitingInAcceptEndsCleanly) {
  std::unique_ptr<checksvc_process> service;
  ASSERT_NE(0, start(service, state_folder));
  service->request_stop();
  EXPECT_EQ(0, service->wait_for_exit(std::chrono::seconds(5)));
  // The whole sequence is compared, so a missing, repeated or reordered status fails. The
  // checkpoints are expected exactly as listed and do not rise steadily: 4 comes before 3.
  const std::vector<std::string> expected_statuses{
      "svc: My Sample Service: status START_PENDING, accepts nothing, exit code 0, checkpoint 0",
      "svc: My Sample Service: status RUNNING, accepts STOP, exit code 0, checkpoint 0",
      "svc: My Sample Service: status STOP_PENDING, accepts nothing, exit code 0, checkpoint 4",
      "svc: My Sample Service: status STOPPED, accepts nothing, exit code 0, checkpoint 3",
  };
  const auto lines = service->lines();
  std::vector<std::string> statuses;
  for (const std::string& line : lines) {
    // Only status lines are kept; other trace lines may stand between them without breaking the
    // comparison.
    if (line.rfind("svc: My Sample Service: status ", 0) == 0) statuses.push_back(line);
  }
  EXPECT_EQ(expected_statuses, statuses);
  EXPECT_EQ(1u, lines_containing(lines, "My Sample Service: ServiceCtrlHandler: SERVICE_CONTROL_STOP Request").size());
  EXPECT_EQ(1u, lines_containing(lines, "My Sample Service: Main: Exit").size());
}

TEST_F(Checksvc, BindFailureStopsWithNonZeroExitCode) {
  // Another listener holds the port.
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one, and getsockname then tells
  // which. The holder stays open until the program has ended, or the port could become free before
  // its bind.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(0, ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, ::listen(holder, 1));
  ASSERT_EQ(0, ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length));
  const std::string port = std::to_string(ntohs(address.sin_port));

  checksvc_process service({"--service", "--port", port}, state_folder);
  const int status = service.wait_for_exit(std::chrono::seconds(5));
  ::close(holder);
  // The bind error's errno becomes the exit status, and the STOPPED line must report the same
  // number.
  EXPECT_EQ(EADDRINUSE, status);
  const auto lines = service.lines();
  EXPECT_EQ(1u, lines_containing(lines, "ServiceWorkerThread: bind to 127.0.0.1:" + port + " failed").size());
  EXPECT_EQ(1u, lines_containing(lines, "status STOPPED, accepts nothing, exit code " +
                                            std::to_string(EADDRINUSE) + ", checkpoint 3")
                    .size());
}

// A start that must fail: its arguments, the exit status, and a text that must occur in exactly
// one output line.
struct refused_start {
  std::vector<std::string> args;
  int exit_status;
  std::string line;
};

TEST_F(Checksvc, RefusesToStartOutsideTheManagerOrWithBadSettings) {
  // An exit status keeps the low 8 bits, so 1063 arrives as 1063 - 4 * 256 = 39. Without --service
  // the dispatcher's error decides, even when a valid port is given; bad settings give 2. 65536 is
  // the first number above the port range.
  const refused_start cases[] = {
      // The dispatcher's 1063, as far as an exit status holds it.
      {{}, 1063 & 0xff, "My Sample Service: Main: StartServiceCtrlDispatcher returned error"},
      {{"--port", "0"}, 1063 & 0xff, "My Sample Service: Main: StartServiceCtrlDispatcher returned error"},
      {{"--service", "--port", "65536"}, 2, "checksvc: --port wants a number from 0 to 65535, not \"65536\""},
      {{"--service", "--timeout"}, 2, "checksvc: --timeout needs a value"},
      {{"--service", "--verbose"}, 2, "checksvc: unknown argument \"--verbose\""},
  };
  for (const refused_start& c : cases) {
    SCOPED_TRACE(c.line);
    checksvc_process service(c.args, state_folder);
    EXPECT_EQ(c.exit_status, service.wait_for_exit(std::chrono::seconds(5)));
    const auto lines = service.lines();
    EXPECT_EQ(1u, lines_containing(lines, c.line).size());
    // No line may mention ServiceMain, which shows that the refusal came before the service's own
    // work began.
    EXPECT_TRUE(lines_containing(lines, "ServiceMain").empty());
  }
}

}  // namespace
