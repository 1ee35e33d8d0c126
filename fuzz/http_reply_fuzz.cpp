// The engine's HTTP client reading a reply: the head (status line, Location,
// Content-Length, Transfer-Encoding) and the body, whole or chunked, into
// memory or into a file, and the head-only probe. A server on 127.0.0.1 in this
// process answers every request with the input and closes.
//
// The first byte picks the operation; the rest is the reply. "PORT" in the
// reply stands for the server's port, so a redirect can come back to it. A
// reply that redirects anywhere but to this server is skipped: the client
// must never be sent off this machine.
#include "engine/http_client.h"
#include "fuzz/fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

// One connection at a time: reads the request head, sends the reply, ends
// sending and waits (bounded) for the client to close.
class reply_server {
 public:
  reply_server() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    std::thread([this] { serve(); }).detach();
  }

  int port() const { return port_; }

  void set_reply(std::string reply) {
    std::lock_guard<std::mutex> hold(lock_);
    reply_ = std::move(reply);
  }

 private:
  static bool readable(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return poll(&wait, 1, 2000) == 1;
  }

  void serve() {
    for (;;) {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && readable(fd)) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
      }
      std::string reply;
      {
        std::lock_guard<std::mutex> hold(lock_);
        reply = reply_;
      }
      for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t put = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<std::size_t>(put);
      }
      shutdown(fd, SHUT_WR);
      while (readable(fd) && recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      close(fd);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex lock_;
  std::string reply_;
};

// Every Location line must name this server.
bool stays_here(const std::string& reply, const std::string& here) {
  static const char location[] = "Location";
  for (std::size_t at = reply.find(location); at != std::string::npos; at = reply.find(location, at + 1)) {
    if (reply.compare(at, std::strlen("Location: "), "Location: ") != 0) continue;
    if (reply.compare(at + std::strlen("Location: "), here.size(), here) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static reply_server server;
  if (size == 0) return 0;
  const std::string port = std::to_string(server.port());
  const std::string here = "http://127.0.0.1:" + port + "/";

  std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::size_t at = reply.find("PORT"); at != std::string::npos; at = reply.find("PORT", at))
    reply.replace(at, 4, port);
  if (!stays_here(reply, here)) return -1;  // keep it out of the corpus
  server.set_reply(reply);

  tarvex::HttpClient client(nullptr, 0x10000, 5000, 0, 0);
  const std::string url = here + "reply";
  switch (data[0] % 3) {
    case 0: {
      char body[tarvex::HttpClient::BodyBufferSize];
      int length = sizeof body;
      client.GetToMemory(url, body, length);
      break;
    }
    case 1: {
      const std::string path = qel_fuzz::scratch_dir() + "/body";
      unlink(path.c_str());
      client.GetToFile(path, url);
      break;
    }
    default: {
      char target[256];
      int length = sizeof target;
      std::int64_t announced = 0;
      client.Probe(url, target, length, announced);
      break;
    }
  }
  client.GetErrorText();
  return 0;
}
