/*
 * Drives raw_server through plain sockets and compares the exact bytes on both sides. One test
 * sends the same request over three connections against two scripts; the other stops the server
 * under a silent connection. Both use read_all, which returns only once the stream ends or fails.
 */
#include "tests/fakesite/raw_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

int connect_to(unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

std::string read_all(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, got);
  return all;
}

}  // namespace

TEST(RawServer, RunsScriptsInTurnAndRecordsRequests) {
  fakesite::raw_server server;
  server.add_script(fakesite::answer(fakesite::reply_head("200 OK", {"Content-Length: 2"}) + "hi"));
  // The status code is split over two sends, and without a close step serve closes the connection
  // itself. As the last script it also answers the third connection.
  server.add_script({fakesite::read_request(), fakesite::send("HTTP/1.1 50"),
                     fakesite::pause_ms(20), fakesite::send("0 Oops\r\n\r\n")});

  const std::string request = "POST /a HTTP/1.1\r\ncontent-length: 3\r\n\r\nabc";
  for (int i = 0; i < 3; ++i) {
    const int fd = connect_to(server.port());
    ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    const std::string reply = read_all(fd);
    close(fd);
    EXPECT_EQ(reply, i == 0 ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"
                            : "HTTP/1.1 500 Oops\r\n\r\n");
  }
  // The server's close waits for the client's, so a worker may still be finishing here.
  ASSERT_TRUE(server.wait_for_ended(3, 2000));
  EXPECT_EQ(server.connections(), 3);
  EXPECT_EQ(server.received(), std::vector<std::string>(3, request));
  EXPECT_EQ(server.url("/x"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x");
}

TEST(RawServer, HoldEndsWhenTheServerStops) {
  // Declared outside the block so that the client's socket outlives the server.
  int fd;
  {
    fakesite::raw_server server;
    server.add_script({fakesite::hold()});
    fd = connect_to(server.port());
  }
  EXPECT_EQ(read_all(fd), "");
  close(fd);
}
