/*
 * Drives TcpDataChannel over loopback sockets against small scripted peers and checks the result
 * code of its calls: 8200 is success, the others tell a failure, a time-out and a broken
 * connection apart. A test gives its server a script, connects the channel, runs a transfer, and
 * then compares the codes with the bytes that the peer or the file received. Calls that block are
 * ended from a second thread through Abort, and a progress callback is fed by the channel's
 * monitor. What a server received is read after an acknowledgement or after its script has ended,
 * since before that the bytes may still be on their way.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/tcp_data_channel.h"
#include "platform/win32/file.h"
#include "tests/engine/net_test_support.h"
#include "tests/fakesite/fakesite.h"
#include "tests/fakesite/raw_server.h"
#include "tests/fakesite/silent_listener.h"
#include "tests/support/temp_dir.h"

using tarvex::ChannelParams;
using tarvex::TcpDataChannel;
namespace fs = fakesite;

namespace {

// One time-out in milliseconds serves connecting, sending and receiving, so a test picks a short
// one to see it expire or a long one to show that something else ended the wait.
ChannelParams params(int timeout_ms) {
  ChannelParams p;
  p.connectTimeout = p.sendTimeout = p.recvTimeout = timeout_ms;
  p.bufferSize = 0x80000;
  return p;
}

// Aborts the channel from another thread after a short delay.
class aborter {
 public:
  // The thread holds the channel by reference, so the channel has to be declared before the
  // aborter and outlive it.
  explicit aborter(TcpDataChannel& channel)
      : thread_([&channel] {
          // The delay gives the test's own thread time to enter the blocking call that the abort
          // is meant to end.
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          channel.Abort();
        }) {}
  // Joining is required, because destroying a joinable std::thread terminates the process. It also
  // means that Abort has returned once the aborter's scope is left.
  ~aborter() { thread_.join(); }

 private:
  std::thread thread_;
};

}  // namespace

TEST(Channel, TimeOutsAreClampedAndTextsKnown) {
  // Both a value above 300000 and a negative one end up as 300000: 400000 is cut down, -1 is
  // replaced, and 1234 is within range and kept.
  ChannelParams p;
  p.connectTimeout = 400000;
  p.sendTimeout = -1;
  p.recvTimeout = 1234;
  TcpDataChannel channel(p);
  EXPECT_EQ(channel.connectTimeout(), 300000);
  EXPECT_EQ(channel.sendTimeout(), 300000);
  EXPECT_EQ(channel.recvTimeout(), 1234);

  // 8101 shares its text with 8201, and 8105 with 8205. Codes without a text of their own, here
  // 8209 and 0, get the one for an unknown error.
  const std::pair<int, const char*> texts[] = {
      {8200, "成功"},           {8201, "连接服务器失败"}, {8202, "连接服务器超时"},
      {8203, "端口打开失败"},   {8204, "发送数据失败"},   {8205, "发送数据超时"},
      {8206, "接收数据失败"},   {8207, "接收数据超时"},   {8208, "连接中断"},
      {8101, "连接服务器失败"}, {8105, "发送数据超时"},   {8209, "未知错误"},
      {0, "未知错误"}};
  for (const auto& t : texts)
    EXPECT_STREQ(TcpDataChannel::GetErrorText(t.first), t.second) << t.first;
}

TEST(Channel, ConnectFailures) {
  // One channel makes the three attempts, so a failed Connect has to leave it fit for the next
  // one.
  TcpDataChannel channel(params(300));
  // A name that does not resolve gives 8101, a port nobody listens on gives 8201, and a listener
  // that does not answer gives 8202 once the 300 ms are over.
  EXPECT_EQ(channel.Connect(net_test::unresolvable_name(), 80), 8101);
  EXPECT_EQ(channel.Connect("127.0.0.1", fs::closed_port()), 8201);
  fs::silent_listener silent;
  EXPECT_EQ(channel.Connect("127.0.0.1", silent.port()), 8202);
  EXPECT_FALSE(channel.IsConnected());
}

TEST(Channel, SendAndReceive) {
  fs::raw_server server;
  server.add_script({fs::read_bytes(5), fs::send("world"), fs::close()});
  TcpDataChannel channel(params(5000));
  ASSERT_EQ(channel.Connect("localhost", server.port()), 8200);
  EXPECT_TRUE(channel.IsConnected());
  // Sending nothing succeeds even with a null pointer, and the peer's five bytes below show that
  // it put nothing on the wire.
  EXPECT_EQ(channel.SendAll(0, nullptr), 8200);
  EXPECT_EQ(channel.SendAll(5, "hello"), 8200);
  char buffer[16];
  int got = 0;
  std::string reply;
  // TCP may deliver the five bytes in pieces, so the loop collects them until the reply is
  // complete or Recv reports something other than 8200.
  while (reply.size() < 5 && channel.Recv(0, buffer, sizeof buffer, &got) == 8200)
    reply.append(buffer, got);
  EXPECT_EQ(reply, "world");
  // The peer closed without sending more.
  EXPECT_EQ(channel.Recv(0, buffer, sizeof buffer, &got), 8208);
  channel.Close(true);
  EXPECT_FALSE(channel.IsConnected());
  // The script has to end before received() is compared; the wait gives it two seconds.
  ASSERT_TRUE(server.wait_for_ended(1, 2000));
  EXPECT_EQ(server.received()[0], "hello");
}

TEST(Channel, ReceiveTimesOut) {
  fs::raw_server server;
  server.add_script({fs::hold()});
  TcpDataChannel channel(params(5000));
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  char buffer[4];
  int got = 0;
  // The call passes its own limit of 100 beside the channel's 5000; 8207 is the code for a receive
  // that timed out.
  EXPECT_EQ(channel.Recv(100, buffer, sizeof buffer, &got), 8207);
}

TEST(Channel, AbortFromAnotherThreadEndsEveryWait) {
  {  // receive
    fs::raw_server server;
    server.add_script({fs::hold()});
    TcpDataChannel channel(params(30000));
    ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
    char buffer[4];
    int got = 0;
    net_test::stopwatch watch;
    {
      // The inner block ends by joining the aborting thread, so the stopwatch is read after both
      // the wait and the abort are over.
      aborter stop(channel);
      EXPECT_EQ(channel.Recv(0, buffer, sizeof buffer, &got), 8208);
    }
    // The channel's own time-outs are 30000 ms, so ending below 10000 shows that the abort, not a
    // time-out, ended the wait.
    EXPECT_LT(watch.ms(), 10000);
    // The aborted connection stays aborted until the next connect.
    EXPECT_EQ(channel.Recv(0, buffer, sizeof buffer, &got), 8208);
    EXPECT_EQ(channel.SendAll(1, "x"), 8208);
  }
  {  // send: the peer reads nothing, so the buffers fill up
    fs::raw_server server;
    server.add_script({fs::pause_ms(30000)});
    ChannelParams p = params(30000);
    p.bufferSize = 4096;
    TcpDataChannel channel(p);
    ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
    // 64 << 20 is 67108864 bytes, far more than the socket buffers take in while the peer pauses,
    // yet small enough for the int that SendAll expects.
    const std::string lots(64 << 20, 'x');
    net_test::stopwatch watch;
    {
      aborter stop(channel);
      EXPECT_EQ(channel.SendAll(static_cast<int>(lots.size()), lots.data()), 8208);
    }
    EXPECT_LT(watch.ms(), 10000);
  }
  {  // connect
    fs::silent_listener silent;
    TcpDataChannel channel(params(30000));
    net_test::stopwatch watch;
    {
      aborter stop(channel);
      // The same listener that gave 8202 in ConnectFailures gives 8208 here, because the abort
      // comes long before the time-out.
      EXPECT_EQ(channel.Connect("127.0.0.1", silent.port()), 8208);
    }
    EXPECT_LT(watch.ms(), 10000);
  }
}

namespace {

// Waits for the peer's acknowledgement, so that the hard close that follows
// cannot reset the connection before the peer has read everything.
void await_ack(TcpDataChannel& channel) {
  // Only the result code is checked; the arrival of the answer is what matters, because the peer's
  // script sends it after reading the full count.
  char ack[3];
  int got = 0;
  EXPECT_EQ(channel.Recv(0, ack, sizeof ack, &got), 8200);
}

}  // namespace

TEST(Channel, SendFileStreamsAStretchOfAFile) {
  const auto path = qel_test::test_dir() / "source.bin";
  const std::string content = fs::pattern(300000);
  qel_test::write_file(path, content);
  platform::file file;
  ASSERT_TRUE(file.open_for_reading(path.string()));

  // The two stretches are bytes 1000 to 200999 and the last 10 of the file, 200010 bytes together.
  // The peer answers after exactly that many.
  const std::string expected = content.substr(1000, 200000) + content.substr(299990);
  fs::raw_server server;
  server.add_script({fs::read_bytes(expected.size()), fs::send("ack"), fs::hold()});
  TcpDataChannel channel(params(5000));
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  // A length of zero succeeds and sends nothing; if it meant the whole file, the received bytes
  // would not start at offset 1000.
  EXPECT_EQ(channel.SendFile(file, 0, 0), 8200);
  EXPECT_EQ(channel.SendFile(file, 1000, 200000), 8200);
  EXPECT_EQ(channel.SendFile(file, 299990, 10), 8200);
  await_ack(channel);
  // Comparing inside EXPECT_TRUE keeps some 200000 bytes out of the output when the test fails.
  EXPECT_TRUE(server.received()[0] == expected);
  file.close();
}

TEST(Channel, SendFilePastTheEndSendsWhatExistsThenFails) {
  const auto path = qel_test::test_dir() / "short.bin";
  const std::string content = fs::pattern(100000);
  qel_test::write_file(path, content);
  platform::file file;
  ASSERT_TRUE(file.open_for_reading(path.string()));

  fs::raw_server server;
  server.add_script({fs::read_bytes(50000), fs::send("ack"), fs::hold()});
  TcpDataChannel channel(params(5000));
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  // The stretch would end at 130000 but the file has 100000 bytes, so the 50000 that exist are
  // sent and the call then returns 8204. The connection stays usable, as the acknowledgement still
  // arrives through it.
  EXPECT_EQ(channel.SendFile(file, 50000, 80000), 8204);
  await_ack(channel);
  EXPECT_TRUE(server.received()[0] == content.substr(50000));
  file.close();
}

TEST(Channel, RecvFileWritesExactlyTheStretch) {
  // The second case sends 8928 bytes beyond the length, which must not reach the file. The third
  // starts at offset 7, so the file has to hold seven zero bytes and then 200001 bytes of data.
  struct {
    std::size_t length;
    std::size_t sent;  // what the peer sends (more than the length: extra bytes)
    std::int64_t offset;
  } cases[] = {{131072, 131072, 0}, {131072, 140000, 0}, {200001, 200001, 7}, {10, 10, 0}};
  for (const auto& c : cases) {
    const auto path = qel_test::fresh_dir("recv") / "part";
    platform::file file;
    ASSERT_TRUE(file.create_for_writing(path.string()));
    const std::string bytes = fs::pattern(c.sent);
    fs::raw_server server;
    server.add_script({fs::send(bytes), fs::hold()});
    TcpDataChannel channel(params(5000));
    ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
    EXPECT_EQ(channel.RecvFile(file, c.offset, c.length), 8200) << c.length;
    // Closed before the comparison reads the file back by its path.
    file.close();
    EXPECT_TRUE(qel_test::slurp(path) == std::string(c.offset, '\0') + bytes.substr(0, c.length))
        << c.length;
  }
}

TEST(Channel, RecvFileFailures) {
  const auto path = (qel_test::test_dir() / "part").string();
  // The file has to exist beforehand, since one case opens it for reading.
  qel_test::write_file(path, "");
  struct {
    const char* name;
    bool writable;
    fs::raw_script script;
    bool aborted;
    int result;
  } cases[] = {
      {"the peer closes early", true, {fs::send(fs::pattern(70000)), fs::close()}, false, 8208},
      {"the file cannot be written", false, {fs::send(fs::pattern(300000)), fs::hold()}, false,
       8206},
      {"aborted while waiting for data", true, {fs::send(fs::pattern(1000)), fs::hold()}, true,
       8208},
  };
  for (const auto& c : cases) {
    platform::file file;
    // A file opened for reading refuses writes, which is how the second case gets 8206 while the
    // connection itself is fine.
    ASSERT_TRUE(c.writable ? file.create_for_writing(path) : file.open_for_reading(path));
    fs::raw_server server;
    server.add_script(c.script);
    TcpDataChannel channel(params(30000));
    ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
    // Declared after the channel and so destroyed first: the aborting thread is joined while the
    // channel still exists.
    std::unique_ptr<aborter> stop(c.aborted ? new aborter(channel) : nullptr);
    // 300000 bytes are asked for in each case; the first peer closes after 70000 and the third
    // goes quiet after 1000, and both end in 8208.
    EXPECT_EQ(channel.RecvFile(file, 0, 300000), c.result) << c.name;
  }
}

namespace {

// Collects the monitor's counts. record is static because the channel takes a plain function and
// hands the log back as its first argument; the lock guards the vector between the reporting and
// the testing thread.
struct progress_log {
  std::mutex lock;
  std::vector<std::int64_t> counts;
  static void record(void* self, const std::int64_t* bytes) {
    auto* log = static_cast<progress_log*>(self);
    std::lock_guard<std::mutex> guard(log->lock);
    log->counts.push_back(*bytes);
  }
  // Takes the lock itself, so it must not be called while the caller holds it: std::mutex is not
  // recursive.
  std::size_t size() {
    std::lock_guard<std::mutex> guard(lock);
    return counts.size();
  }
};

}  // namespace

TEST(Channel, MonitorReportsEveryPeriodWhileATransferRuns) {
  const auto path = qel_test::test_dir() / "part";
  platform::file file;
  ASSERT_TRUE(file.create_for_writing(path.string()));
  fs::raw_server server;
  // Half the data, a pause of several periods, the rest.
  server.add_script({fs::send(fs::pattern(100000)), fs::pause_ms(450),
                     fs::send(fs::pattern(100000)), fs::hold()});
  progress_log log;
  TcpDataChannel channel(params(5000));
  // Reports every 100 ms to the log, which is declared before the channel and therefore outlives
  // it.
  channel.SetMonitor(true, 100, &progress_log::record, 0, &log);
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  ASSERT_EQ(channel.RecvFile(file, 0, 200000), 8200);
  file.close();

  const std::size_t reported = log.size();
  // The pause of 450 ms alone spans four periods of 100, so asking for two reports leaves room for
  // a slow machine.
  EXPECT_GE(reported, 2u);
  {
    std::lock_guard<std::mutex> guard(log.lock);
    for (std::size_t i = 0; i < reported; ++i) {
      EXPECT_LE(log.counts[i], 200000);
      if (i > 0) {
        // Counts are running totals: they may repeat during the pause but do not fall.
        EXPECT_GE(log.counts[i], log.counts[i - 1]);
      }
    }
  }
  // Stopped with the transfer: nothing more arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Three more periods have passed by now; a monitor still running would have added reports.
  EXPECT_EQ(log.size(), reported);
}

// A file sent to a peer that takes part of it and then reads no more: the
// socket's buffer took all of it, but the monitor counts only what the peer
// acknowledged, and the send ends without failure once nothing has moved
// for the send time-out (the wait for the peer's reply decides then).
TEST(Channel, SendFileCountsWhatThePeerTookAndEndsWhenItStops) {
  const auto path = qel_test::test_dir() / "upload.bin";
  const std::string content = fs::pattern(400000);
  qel_test::write_file(path, content);
  platform::file file;
  ASSERT_TRUE(file.open_for_reading(path.string()));

  fs::raw_server server;
  // A small receive buffer keeps the peer's system from acknowledging the whole file while the
  // script has read just 1000 bytes.
  server.set_receive_buffer(16384);
  server.add_script({fs::read_bytes(1000), fs::pause_ms(60000)});  // until the server goes
  progress_log log;
  TcpDataChannel channel(params(600));
  channel.SetMonitor(true, 100, &progress_log::record, 0, &log);
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  // The result is 8200 although the peer took only part of the file; the 600 ms time-out ends the
  // wait for acknowledgements without turning it into 8205.
  EXPECT_EQ(channel.SendFile(file, 0, static_cast<std::int64_t>(content.size())), 8200);
  file.close();

  // Holds the lock for the whole check and reads counts directly, because size() would lock again.
  std::lock_guard<std::mutex> guard(log.lock);
  ASSERT_FALSE(log.counts.empty()) << "reported while the peer held the rest";
  for (std::size_t i = 0; i < log.counts.size(); ++i) {
    EXPECT_LT(log.counts[i], static_cast<std::int64_t>(content.size())) << "never more than the peer took";
    if (i > 0) {
      EXPECT_GE(log.counts[i], log.counts[i - 1]);
    }
  }
}

TEST(Channel, AttachTakesOverAConnectedSocket) {
  fs::raw_server server;
  server.add_script({fs::read_bytes(2), fs::send("ok"), fs::close()});
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server.port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  TcpDataChannel channel(params(5000));
  // From here on the test leaves the socket to the channel and does not close fd itself.
  EXPECT_EQ(channel.Attach(fd), 8200);
  EXPECT_TRUE(channel.IsConnected());
  EXPECT_EQ(channel.SendAll(2, "hi"), 8200);
  char buffer[4];
  int got = 0;
  EXPECT_EQ(channel.Recv(0, buffer, sizeof buffer, &got), 8200);
  EXPECT_EQ(std::string(buffer, got), "ok");
}

TEST(Channel, GracefulCloseLetsThePeerReadEverything) {
  fs::raw_server server;
  server.add_script({fs::read_to_end(), fs::close()});
  TcpDataChannel channel(params(5000));
  ASSERT_EQ(channel.Connect("127.0.0.1", server.port()), 8200);
  ASSERT_EQ(channel.SendAll(3, "bye"), 8200);
  // With false the close is the graceful one, unlike the hard Close(true) in SendAndReceive. The
  // peer reads until the stream ends, so its script can finish only if the end of the stream
  // arrives after "bye".
  channel.Close(false);
  EXPECT_FALSE(channel.IsConnected());
  ASSERT_TRUE(server.wait_for_ended(1, 2000));
  EXPECT_EQ(server.received()[0], "bye");
}
