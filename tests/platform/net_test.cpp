/*
 * Runs name lookup, the socket wrapper, the bounded wait and the abort event against real kernel
 * sockets on this machine. Most socket tests start with a listener on the loopback and
 * connect_pair, which gives a client wrapper on one side and a bare peer descriptor on the other,
 * so the far end can be driven with plain read, write and close. The client is then watched
 * through wait_for_socket: its outcome says why the wait ended, its events say what the socket is
 * ready for. A test owns the peer descriptor and either closes it or hands it to adopt.
 */
#include "platform/net/abort_event.h"
#include "platform/net/local_address.h"
#include "platform/net/resolve.h"
#include "platform/net/stream_socket.h"
#include "platform/net/wait.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace net = platform::net;

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
class listener {
 public:
  listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname has to
    // follow bind to learn it. The backlog lets the kernel complete a connect before accept_one
    // runs, which is why connect_pair manages with a single thread.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      // Records the failure without leaving the constructor; port_ is then 0, since getsockname
      // has not filled the address.
      ADD_FAILURE() << "cannot listen";
    }
    port_ = ntohs(address.sin_port);
  }
  ~listener() { close(fd_); }
  unsigned short port() const { return port_; }
  int accept_one() { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

 private:
  int fd_;
  unsigned short port_;
};

in_addr loopback() {
  in_addr address{};
  address.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Connects a socket to the listener and returns the accepted peer descriptor.
int connect_pair(listener& server, net::stream_socket& client) {
  EXPECT_TRUE(client.open());
  net::abort_event abort;
  net::network_events events;
  // A connect may finish at once or stay in progress. In the second case the socket becomes
  // writable when the attempt ends, well or badly, so pending_error below is what tells the two
  // apart.
  if (client.begin_connect(loopback(), server.port()) == net::connect_start::in_progress) {
    EXPECT_EQ(net::wait_for_socket(client, net::want_write, abort, 2000, events),
              net::wait_outcome::network);
  }
  EXPECT_EQ(client.pending_error(), 0);
  return server.accept_one();
}

int elapsed_ms(std::chrono::steady_clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - since)
                              .count());
}

}  // namespace

// A name the resolver rejects before asking any server: its first label is longer
// than 63 bytes. Tests send nothing beyond this machine.
const std::string unresolvable_name = std::string(64, 'a') + ".invalid";

TEST(NetResolve, NamesAndAddresses) {
  struct {
    std::string host;
    bool resolves;
  } cases[] = {{"127.0.0.1", true}, {"localhost", true}, {"", false},
               {unresolvable_name, false}, {"bad host!", false}};
  for (const auto& c : cases) {
    in_addr address{};
    EXPECT_EQ(net::resolve_ipv4(c.host, address), c.resolves) << c.host;
    if (c.resolves) {
      EXPECT_EQ(ntohl(address.s_addr) >> 24, 127u) << c.host;
    }
  }
}

TEST(NetLocalAddress, IsADottedAddressOffTheLoopback) {
  const std::string text = net::local_ipv4_address();
  in_addr address{};
  // inet_pton gives 1 for a well-formed dotted address and 0 for other text, an empty string
  // included. The octet check below would mean nothing without it.
  ASSERT_EQ(1, inet_pton(AF_INET, text.c_str(), &address)) << text;
  EXPECT_NE(127u, ntohl(address.s_addr) >> 24) << text;
}

TEST(NetSocket, OptionsAreSet) {
  net::stream_socket s;
  ASSERT_TRUE(s.open());
  ASSERT_TRUE(s.set_options(0x80000));
  linger l{};
  socklen_t size = sizeof l;
  ASSERT_EQ(getsockopt(s.fd(), SOL_SOCKET, SO_LINGER, &l, &size), 0);
  // On with a time of 0 makes close drop unsent data and reset the connection instead of ending it
  // in an orderly way.
  EXPECT_EQ(l.l_onoff, 1);
  EXPECT_EQ(l.l_linger, 0);
  int value = 0;
  // getsockopt takes the buffer size in and writes the result's size back, so it is set again for
  // the smaller int.
  size = sizeof value;
  getsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &value, &size);
  EXPECT_NE(value, 0);
  getsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &value, &size);
  EXPECT_NE(value, 0);
  getsockopt(s.fd(), SOL_SOCKET, SO_RCVBUF, &value, &size);
  EXPECT_GE(value, 0x80000);  // the kernel doubles what it is given
}

TEST(NetSocket, RefusedConnectReportsAnError) {
  unsigned short port;
  {
    // The listener closes at the end of this block. Its port number outlives it, and a connect
    // there finds nobody listening.
    listener gone;
    port = gone.port();
  }
  net::stream_socket s;
  ASSERT_TRUE(s.open());
  const auto start = s.begin_connect(loopback(), port);
  if (start == net::connect_start::in_progress) {
    net::abort_event abort;
    net::network_events events;
    // A refused connect also ends the wait as a network event, not as a timeout; the reason is
    // read from the socket afterwards.
    ASSERT_EQ(net::wait_for_socket(s, net::want_write, abort, 2000, events),
              net::wait_outcome::network);
    EXPECT_EQ(s.pending_error(), ECONNREFUSED);
  } else {
    EXPECT_EQ(start, net::connect_start::failed);
  }
}

TEST(NetSocket, SendReceiveAndPeerClose) {
  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  ASSERT_GE(peer, 0);
  net::abort_event abort;
  net::network_events events;

  const auto sent = client.send("ping", 4);
  EXPECT_EQ(sent.status, net::io_status::done);
  EXPECT_EQ(sent.count, 4u);
  char buffer[16];
  ASSERT_EQ(read(peer, buffer, sizeof buffer), 4);

  char nothing[1];
  // The connection is open but the peer has written nothing yet, so this must be would_block and
  // not closed.
  EXPECT_EQ(client.receive(nothing, 1).status, net::io_status::would_block);

  ASSERT_EQ(write(peer, "pong", 4), 4);
  ASSERT_EQ(net::wait_for_socket(client, net::want_read, abort, 2000, events),
            net::wait_outcome::network);
  EXPECT_TRUE(events.readable);
  const auto got = client.receive(buffer, sizeof buffer);
  EXPECT_EQ(got.status, net::io_status::done);
  EXPECT_EQ(std::string(buffer, got.count), "pong");

  // The peer has read all it was sent, so this close is an orderly end of stream. Closing with
  // unread input would reset the connection.
  close(peer);
  ASSERT_EQ(net::wait_for_socket(client, net::want_read, abort, 2000, events),
            net::wait_outcome::network);
  EXPECT_TRUE(events.closed);
  EXPECT_EQ(client.receive(buffer, sizeof buffer).status, net::io_status::closed);
}

// The bytes a peer has not taken yet: they stay counted while it does not
// read (its buffer full), and leave the count once it has read them.
TEST(NetSocket, UnacknowledgedCountsWhatThePeerHasNotTaken) {
  // A socket that was not opened answers -1, which keeps it apart from an open one with nothing
  // outstanding, which answers 0.
  net::stream_socket closed;
  EXPECT_EQ(closed.unacknowledged(), -1);

  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  ASSERT_GE(peer, 0);
  EXPECT_EQ(client.unacknowledged(), 0);

  // Sent until both sides' buffers are full.
  const std::string bytes(1 << 20, 'x');
  std::size_t sent = 0;
  // The peer reads nothing, so the buffers fill and a send finally gives another status than done.
  // A send may take part of the block, hence the sum of counts; starting again at the first byte
  // is harmless because the bytes are all alike.
  for (;;) {
    const auto result = client.send(bytes.data(), bytes.size());
    if (result.status != net::io_status::done) break;
    sent += result.count;
  }
  ASSERT_GT(sent, 0u);
  EXPECT_GT(client.unacknowledged(), 0) << "the peer has read nothing";
  EXPECT_LE(client.unacknowledged(), static_cast<long long>(sent));

  std::size_t read_total = 0;
  std::vector<char> buffer(1 << 20);
  // Stops at exactly the number of bytes sent: the peer descriptor blocks, and one read more would
  // hang.
  while (read_total < sent) {
    const ssize_t got = read(peer, buffer.data(), buffer.size());
    ASSERT_GT(got, 0);
    read_total += static_cast<std::size_t>(got);
  }
  // Acknowledgements reach the client's kernel some time after the peer's reads, so the count is
  // polled for up to two seconds before it is judged.
  const auto since = std::chrono::steady_clock::now();
  while (client.unacknowledged() != 0 && elapsed_ms(since) < 2000)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(client.unacknowledged(), 0);
  close(peer);
}

TEST(NetSocket, SendToResetPeerFailsWithoutSignal) {
  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  ASSERT_GE(peer, 0);
  const linger hard{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(peer);  // resets the connection
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // SIGPIPE would end the test program here.
  net::io_result result{};
  // The first send after a reset may report the reset itself; a later one meets a broken pipe, the
  // case that raises SIGPIPE by default. Three sends get past the first error, and the last result
  // is the one checked.
  for (int i = 0; i < 3; ++i) result = client.send("x", 1);
  EXPECT_EQ(result.status, net::io_status::failed);
}

TEST(NetWait, TimesOutOnAnIdleSocket) {
  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  net::abort_event abort;
  net::network_events events;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(net::wait_for_socket(client, net::want_read, abort, 100, events),
            net::wait_outcome::timed_out);
  // A little under the 100 ms asked for, as elapsed_ms cuts off fractions. There is no upper
  // bound, so a slow machine does not fail the test.
  EXPECT_GE(elapsed_ms(start), 95);
  close(peer);
}

TEST(NetWait, AbortFromAnotherThreadEndsAWaitAndStaysUntilReset) {
  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  net::abort_event abort;
  net::network_events events;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    abort.set();
  });
  // With -1 there is no time limit, so the abort has to end this wait. Should the thread signal
  // before the wait begins, the event is still set and the outcome is the same.
  EXPECT_EQ(net::wait_for_socket(client, net::want_read, abort, -1, events),
            net::wait_outcome::aborted);
  stopper.join();
  EXPECT_TRUE(abort.is_set());
  // Still set: the next wait ends at once, even with data waiting.
  ASSERT_EQ(write(peer, "x", 1), 1);
  // The byte makes the socket readable while the event is set, which shows that an abort wins over
  // network events.
  EXPECT_EQ(net::wait_for_socket(client, net::want_read, abort, 1000, events),
            net::wait_outcome::aborted);
  abort.set();  // several signals collapse into one
  // One reset clears both calls of set. The byte is still unread, so the next wait ends with
  // network.
  abort.reset();
  EXPECT_FALSE(abort.is_set());
  EXPECT_EQ(net::wait_for_socket(client, net::want_read, abort, 1000, events),
            net::wait_outcome::network);
  close(peer);
}

TEST(NetSocket, AdoptTakesOverAConnectedDescriptor) {
  listener server;
  net::stream_socket client;
  const int peer = connect_pair(server, client);
  net::stream_socket adopted;
  // The descriptor now belongs to adopted, so the test does not close peer itself.
  ASSERT_TRUE(adopted.adopt(peer));
  EXPECT_TRUE(adopted.set_options(0));
  char one[1];
  // The peer was accepted as a blocking descriptor; once adopted, a receive without data has to
  // return at once rather than hang.
  EXPECT_EQ(adopted.receive(one, 1).status, net::io_status::would_block);
  adopted.close();
  EXPECT_FALSE(adopted.valid());
}
