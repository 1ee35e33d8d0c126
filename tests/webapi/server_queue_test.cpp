// The request thread of qel::server against the local site.
#include "client/webapi/server.h"

#include "client/core/text.h"
#include "client/webapi/http_command.h"
#include "tests/fakesite/web_api.h"
#include "tests/support/temp_dir.h"
#include "tests/webapi/recording_command.h"

#include <boost/filesystem/operations.hpp>
#include <boost/regex/pattern_except.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <list>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using qel_test::recording_command;

const std::string ok_reply = fakesite::xml_reply("<status>success</status>");

std::wstring wide(const std::string& text) { return qel::utf8_to_wide(text); }

class ServerQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(qel_test::fresh_dir("program"));
    qel_test::write_file("urlconfig.xml", api.urlconfig());
    for (const char* path : {"/q/1", "/q/2", "/q/3"}) api.http().on("POST", path, fakesite::reply::text(ok_reply));
  }

  void queue_request(recording_command& owner, const std::string& path, const std::wstring& body = L"a=1") {
    auto* command = new qel::http_command(&owner);
    command->set_request(wide(api.url(path)), body, L"POST");
    server->add_command(command);
  }

  void queue_fetch(recording_command& owner, const std::string& image, const fs::path& local) {
    auto* command = new qel::http_command(&owner);
    command->set_download(wide(api.image_url(image)), wide(local.string()));
    server->add_command(command);
  }

  // A command owner kept by the fixture. The request thread may still be in
  // an owner's callback when the test has seen what it waited for, so owners
  // must outlive the server: they are declared before it and go after it.
  recording_command& owner() { return owners_.emplace_back(); }

  fakesite::web_api api;

 private:
  std::list<recording_command> owners_;

 protected:
  std::unique_ptr<qel::server> server{new qel::server()};
};

TEST_F(ServerQueue, RequestsRunBeforeFetchesEachInOrder) {
  // Let the thread find both queues empty and go to sleep, then queue all five.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  recording_command& owner = this->owner();
  const fs::path cache = qel_test::fresh_dir("cache");
  server->add_command(new qel::http_command(&owner));  // every field empty: a fetch (of nothing)
  queue_fetch(owner, "v1.jpg", cache / "one.jpg");
  queue_request(owner, "/q/1");
  queue_fetch(owner, "v2.png", cache / "two.png");
  queue_request(owner, "/q/2");
  queue_request(owner, "/q/3");
  ASSERT_TRUE(owner.wait_for(6));

  std::vector<std::string> targets;
  for (const fakesite::request& r : api.http().requests()) targets.push_back(r.method + " " + r.path);
  EXPECT_EQ(targets, (std::vector<std::string>{"POST /q/1", "POST /q/2", "POST /q/3", "GET /images/v1.jpg",
                                               "GET /images/v2.png"}));
  std::vector<std::string> events = owner.events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[3].rfind("io_error ", 0), 0u) << events[3];
  events.erase(events.begin() + 3);
  EXPECT_EQ(events, (std::vector<std::string>{"reply " + ok_reply, "reply " + ok_reply, "reply " + ok_reply,
                                              "downloaded " + (cache / "one.jpg").string(),
                                              "downloaded " + (cache / "two.png").string()}));
  EXPECT_EQ(qel_test::slurp(cache / "two.png"), std::string("\xFF\xD8\xFF\xE0", 4) + "image v2.png");
}

TEST_F(ServerQueue, FailuresReachTheCommandAndTheThreadGoesOn) {
  api.http().on("POST", "/json", fakesite::reply::text("{\"status\":\"success\"}"));
  recording_command &json = owner(), &data = owner(), &io = owner(), &bad_alloc = owner(), &regex = owner(),
                    &other = owner(), &after = owner();
  data.on_execute([] { QEL_THROW(qel::data_error, 3, "bad data"); });
  io.on_execute([] { QEL_THROW(qel::io_error, 0, "execute(const std::string& str) 调用失败"); });
  bad_alloc.on_execute([] { throw std::bad_alloc(); });
  regex.on_execute([] { throw boost::regex_error(boost::regex_constants::error_complexity); });
  other.on_execute([] { throw std::runtime_error("not ours"); });

  queue_request(json, "/json");
  queue_request(data, "/q/1");
  queue_request(io, "/q/1");
  queue_request(bad_alloc, "/q/1");
  queue_request(regex, "/q/1");
  queue_request(other, "/q/1");
  queue_request(after, "/q/2");
  ASSERT_TRUE(after.wait_for(1));

  EXPECT_EQ(json.events(), std::vector<std::string>{"io_error 0 接口数据错误"});
  EXPECT_EQ(data.events().back(), "data_error 3 bad data");
  EXPECT_EQ(io.events().back(), "io_error 0 execute(const std::string& str) 调用失败");
  EXPECT_EQ(bad_alloc.events().back(), "io_error 0 server::__request_thread--->内存不足,请求未完成");
  EXPECT_EQ(regex.events().back(), "io_error 0 server::__request_thread--->接口数据检查失败");
  EXPECT_EQ(other.events(), std::vector<std::string>{"reply " + ok_reply});
  EXPECT_EQ(after.events(), std::vector<std::string>{"reply " + ok_reply});
}

TEST_F(ServerQueue, TransportFailuresReachTheCommand) {
  recording_command &missing_image = owner(), &refused = owner();
  queue_fetch(missing_image, "nothing.jpg", qel_test::test_dir() / "no-such-folder" / "x.jpg");
  auto* command = new qel::http_command(&refused);
  command->set_request(L"http://127.0.0.1:" + std::to_wstring(fakesite::closed_port()) + L"/q", L"a=1", L"POST");
  server->add_command(command);
  ASSERT_TRUE(missing_image.wait_for(1));
  ASSERT_TRUE(refused.wait_for(1));
  EXPECT_EQ(missing_image.events().at(0).rfind("io_error ", 0), 0u) << missing_image.events().at(0);
  EXPECT_EQ(refused.events().at(0).rfind("io_error 12029 ", 0), 0u) << refused.events().at(0);
}

// Releasing the server never waits for the site: the request in progress
// fails at once (its owner hears of it), the queued ones are dropped.
TEST_F(ServerQueue, DestroyingAbortsTheRequestInProgressAndDropsTheRest) {
  fakesite::reply stalled = fakesite::reply::text(ok_reply);
  stalled.delay = std::chrono::hours(1);
  api.http().on("POST", "/slow", stalled);
  recording_command &running = owner(), &queued = owner();
  queue_request(running, "/slow");
  queue_request(queued, "/q/1");
  ASSERT_TRUE(api.http().wait_for_requests(1, std::chrono::seconds(10)));
  const auto began = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  ASSERT_EQ(running.events().size(), 1u);
  EXPECT_EQ(running.events()[0].rfind("io_error 12017 ", 0), 0u) << running.events()[0];
  EXPECT_TRUE(queued.events().empty());
  EXPECT_EQ(api.http().request_count(), 1u);
}

TEST_F(ServerQueue, InterruptionInsideACallbackEndsTheThread) {
  // A callback that waits at an interruption point when the server is
  // destroyed: the interruption must end the thread, not be swallowed.
  std::promise<void> entered;
  recording_command& waiting = owner();
  waiting.on_execute([&entered] {
    entered.set_value();
    boost::this_thread::sleep_for(boost::chrono::seconds(30));
  });
  queue_request(waiting, "/q/1");
  entered.get_future().wait();
  std::future<void> destroyed = std::async(std::launch::async, [this] { server.reset(); });
  if (destroyed.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // The thread lost its interruption and the destructor waits for ever:
    // end the process rather than hang until the test's time-out.
    std::fprintf(stderr, "the server's destructor did not return\n");
    std::_Exit(1);
  }
}

}  // namespace
