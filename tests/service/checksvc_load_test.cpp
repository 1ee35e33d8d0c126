// checksvc under concurrent clients: stalling and hostile clients beside a
// GET, many GETs at once, and a stop while clients are connected. The program
// is the real one, built with the same sanitizer as this test; a sanitizer
// finding in it shows in its output and its exit status.
#include "tests/service/checksvc_process.h"
#include "tests/service/local_http.h"
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using checksvc_test::checksvc_process;
using checksvc_test::lines_containing;

const std::string expected_body =
    "callBackFromPcClient({\"title\":\"this from server site \",\"status\":\"success\"}); ";

// How a hostile client holds its connection.
enum class hold {
  silent,           // connects and sends nothing
  header_trickle,   // a request line, then one header line every half second
  endless_soap,     // a SOAP post announcing 10 MB, its envelope trickling in
  random_then_idle  // 4 KiB of random bytes, then nothing
};

// One connection held in its way until the client is destroyed (or a minute
// has passed), on a thread of its own.
class hostile_client {
 public:
  hostile_client(int port, hold how) : fd_(checksvc_test::connect_local(port)) {
    if (fd_ >= 0) thread_ = std::thread([this, how] { behave(how); });
  }
  ~hostile_client() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  hostile_client(const hostile_client&) = delete;
  hostile_client& operator=(const hostile_client&) = delete;

  bool connected() const { return fd_ >= 0; }

 private:
  void behave(hold how) {
    using checksvc_test::send_text;
    switch (how) {
      case hold::silent:
        return;
      case hold::header_trickle:
        send_text(fd_, "GET / HTTP/1.1\r\n");
        every_half_second([this](int i) { send_text(fd_, "X-Trickle-" + std::to_string(i) + ": x\r\n"); });
        return;
      case hold::endless_soap:
        send_text(fd_,
                  "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                  "Content-Length: 10000000\r\n\r\n<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                  "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><parameter>");
        every_half_second([this](int) { send_text(fd_, "xxxxxxxx"); });
        return;
      case hold::random_then_idle: {
        std::mt19937 random(24);
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        send_text(fd_, bytes);
        return;
      }
    }
  }

  template <typename Step>
  void every_half_second(Step step) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (int i = 0; i < 120 && !done_; ++i) {
      if (changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return done_; })) return;
      step(i);
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

class ChecksvcUnderLoad : public ::testing::Test {
 protected:
  // Starts checksvc on a free port with this stall limit; the port.
  int start(int timeout_seconds) {
    service.reset(new checksvc_process(
        {"--service", "--port", "0", "--timeout", std::to_string(timeout_seconds)}, state_folder));
    return service->wait_until_listening();
  }

  // Stops the service and checks that it ended cleanly, with nothing from a
  // sanitizer.
  void stop_cleanly(std::chrono::seconds limit = std::chrono::seconds(30)) {
    service->request_stop();
    EXPECT_EQ(0, service->wait_for_exit(limit));
    const auto lines = service->lines();
    EXPECT_TRUE(lines_containing(lines, "Sanitizer").empty());
    EXPECT_EQ(1u, lines_containing(lines, "status STOPPED, accepts nothing, exit code 0, checkpoint 3").size());
  }

  std::string state_folder = qel_test::fresh_dir("state").string();
  std::unique_ptr<checksvc_process> service;
};

struct hostile_case {
  const char* name;
  hold how;
  int clients;
};

// The GET's own client gives up after 10 s, far less than the minute that a
// hostile client could hold a service serving one connection at a time.
TEST_F(ChecksvcUnderLoad, NoClientHoldsUpAnotherClientsGet) {
  const int port = start(60);
  ASSERT_NE(0, port);
  const hostile_case cases[] = {
      {"silent", hold::silent, 1},
      {"one header line every half second", hold::header_trickle, 1},
      {"an endless SOAP body", hold::endless_soap, 1},
      {"random bytes, then silence", hold::random_then_idle, 1},
      {"20 silent at once", hold::silent, 20},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<hostile_client>> hostile;
    for (int i = 0; i < c.clients; ++i) {
      hostile.emplace_back(new hostile_client(port, c.how));
      ASSERT_TRUE(hostile.back()->connected());
    }
    for (int round = 0; round < 3; ++round) {
      const auto reply = checksvc_test::get(port, "/?round=" + std::to_string(round));
      EXPECT_EQ(200, reply.status);
      EXPECT_EQ(expected_body, reply.body);
    }
  }
  // The hostile clients have hung up, so their connections end at once.
  stop_cleanly();
}

TEST_F(ChecksvcUnderLoad, TwoHundredGetsAtOnceAreAllAnsweredAndLoggedOnceEach) {
  const int port = start(5);
  ASSERT_NE(0, port);
  constexpr int clients = 200;
  std::vector<checksvc_test::http_reply> replies(clients);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&replies, i, port] { replies[i] = checksvc_test::get(port, "/?n=" + std::to_string(i)); });
  }
  for (std::thread& t : threads) t.join();
  int answered = 0;
  for (const auto& reply : replies) {
    if (reply.status == 200 && reply.body == expected_body && reply.headers.at("content-length") == "77") ++answered;
  }
  EXPECT_EQ(clients, answered);
  stop_cleanly();

  std::string expected_log;
  for (int i = 0; i < clients; ++i) expected_log += "123.txt\n";
  EXPECT_EQ(expected_log, qel_test::slurp(state_folder + "/123.txt"));
}

// A stop ends at once whatever the clients do, even with a time-out of 30 s:
// nothing new is accepted, and the connections in progress (silent, half a
// request sent, a body trickling in) are closed unanswered.
TEST_F(ChecksvcUnderLoad, StopWithClientsConnectedEndsAtOnceAndLeavesThemUnanswered) {
  const int port = start(30);
  ASSERT_NE(0, port);
  std::vector<std::unique_ptr<hostile_client>> holding;
  for (hold how : {hold::silent, hold::silent, hold::endless_soap, hold::header_trickle})
    holding.emplace_back(new hostile_client(port, how));
  const int half_sent = checksvc_test::connect_local(port);
  ASSERT_GE(half_sent, 0);
  ASSERT_TRUE(checksvc_test::send_text(half_sent, "GET /slow HTTP/1.1\r\n"));
  // Connections are accepted in order: once this one is answered, all the
  // ones above are being served.
  ASSERT_EQ(expected_body, checksvc_test::get(port, "/").body);

  service->request_stop();
  EXPECT_EQ(0, service->wait_for_exit(std::chrono::seconds(2)));
  const auto lines = service->lines();
  EXPECT_TRUE(lines_containing(lines, "Sanitizer").empty());
  EXPECT_EQ(1u, lines_containing(lines, "status STOPPED, accepts nothing, exit code 0, checkpoint 3").size());
  // Nothing new is served, and the request under way got no answer.
  EXPECT_EQ(0, checksvc_test::get(port, "/late").status);
  const auto reply = checksvc_test::read_reply(half_sent);
  EXPECT_EQ(0, reply.status);
  EXPECT_EQ("", reply.body);
}

}  // namespace
