/*
 * Sends one raw HTTP request over a loopback socket and splits what comes back into status,
 * headers and body. get and post_soap only build request text; exchange connects, sends and hands
 * the socket to read_reply, which collects bytes until recv gives no more and passes them to
 * parse. The socket has one owner at a time: exchange closes it when sending fails, read_reply in
 * the end otherwise. Failures are not reported apart: they come back as a reply whose status is 0.
 */
#include "tests/service/local_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace checksvc_test {

int connect_local(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The limit holds for each blocking call, not for the whole exchange, so a server that keeps
  // sending small pieces can take longer than 10 s.
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {

http_reply parse(const std::string& raw) {
  http_reply reply;
  const std::size_t head_end = raw.find("\r\n\r\n");
  // Without the blank line that ends the head, nothing is parsed and the reply keeps status 0,
  // even if a status line did arrive.
  if (head_end == std::string::npos) return reply;
  std::istringstream head(raw.substr(0, head_end));
  std::string line;
  std::getline(head, line);
  std::istringstream status_line(line);
  std::string version;
  status_line >> version >> reply.status;
  while (std::getline(head, line)) {
    // getline splits at the line feed only, so the carriage return of each CRLF is still at the
    // end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t value_start = line.find_first_not_of(' ', colon + 1);
    // A header that comes twice keeps its last value. A value of blanks only gives npos and is
    // stored as an empty string.
    reply.headers[name] = value_start == std::string::npos ? "" : line.substr(value_start);
  }
  reply.body = raw.substr(head_end + 4);
  return reply;
}

}  // namespace

bool send_text(int fd, const std::string& text) {
  // One send call has to take the whole text; a short count is reported as false and the rest is
  // not retried.
  return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

http_reply read_reply(int fd) {
  std::string raw;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) raw.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return parse(raw);
}

http_reply exchange(int port, const std::string& request) {
  const int fd = connect_local(port);
  if (fd < 0) return {};
  if (!send_text(fd, request)) {
    ::close(fd);
    return {};
  }
  return read_reply(fd);
}

http_reply get(int port, const std::string& target) {
  return checksvc_test::exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

http_reply post_soap(int port, const std::string& body_content) {
  const std::string envelope =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<SOAP-ENV:Body>" + body_content + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return checksvc_test::exchange(port,
                  "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                  "Content-Length: " + std::to_string(envelope.size()) + "\r\n\r\n" + envelope);
}

}  // namespace checksvc_test
