// Many transfers at once, some stopped from other threads while others open
// channels: a stop must never reach another transfer's socket or file.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "engine/http_client.h"
#include "tests/fakesite/fakesite.h"
#include "tests/support/temp_dir.h"

namespace fs = fakesite;

// Six clients download a slow body again and again while one thread stops them at random and four
// more threads make quick requests. A slow transfer may end stopped or complete, but a complete
// one must have its exact body, and a quick one must always succeed.
TEST(NetStress, StoppedTransfersNeverDisturbOthers) {
  const std::string slow_body = fs::pattern(200000);
  const std::string quick_body = fs::pattern(3000);
  fs::server site;
  fs::reply slow = fs::reply::text(slow_body);
  slow.chunk_size = 10000;
  slow.pace = std::chrono::milliseconds(3);
  site.on("GET", "/slow", slow);
  site.on("GET", "/quick", fs::reply::text(quick_body));

  constexpr int kStopped = 6;
  constexpr int kRounds = 6;
  constexpr int kQuick = 4;
  // Filled before the threads start and not changed after, so the stopper can reach a client that
  // its own thread is using without a lock on the vector.
  std::vector<std::unique_ptr<tarvex::HttpClient>> downloaders;
  for (int i = 0; i < kStopped; ++i)
    downloaders.push_back(std::make_unique<tarvex::HttpClient>(nullptr, 0x80000, 10000, 1, 0));

  std::atomic<bool> done{false};
  std::atomic<int> stopped{0};
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kStopped; ++i) {
    threads.emplace_back([&, i] {
      const auto path = qel_test::fresh_dir("d" + std::to_string(i)) / "part";
      for (int round = 0; round < kRounds; ++round) {
        const int result = downloaders[i]->GetToFile(path.string(), site.url("/slow"));
        // 5 is the result of a stopped transfer, which is expected here and only counted.
        if (result == 5) {
          ++stopped;
        } else if (result != 0 || qel_test::slurp(path) != slow_body) {
          ++bad;
        }
      }
    });
  }
  // Others open, use and close channels all the while.
  for (int i = 0; i < kQuick; ++i) {
    threads.emplace_back([&] {
      tarvex::HttpClient client(nullptr, 0x80000, 10000, 0, 0);
      std::vector<char> buffer(65536);
      while (!done) {
        // Goes in as the buffer's capacity and comes back as the number of bytes received.
        int length = static_cast<int>(buffer.size());
        if (client.GetToMemory(site.url("/quick"), buffer.data(), length) != 0 ||
            std::string(buffer.data(), length) != quick_body)
          ++bad;
      }
    });
  }
  std::thread stopper([&] {
    std::mt19937 random(7);
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
      downloaders[random() % kStopped]->Stop();
    }
  });

  // The downloaders end by themselves after their rounds. Only then may done be set, since it ends
  // the stopper and the quick clients, which have to run as long as the downloads do.
  for (int i = 0; i < kStopped; ++i) threads[i].join();
  done = true;
  for (std::size_t i = kStopped; i < threads.size(); ++i) threads[i].join();
  stopper.join();

  EXPECT_EQ(bad, 0);
  // Without at least one transfer really stopped, the run would prove nothing.
  EXPECT_GT(stopped, 0);
}
