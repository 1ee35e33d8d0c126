// A plain client for one request to a server on 127.0.0.1: sends the bytes as
// given and reads the reply until the server closes the connection, with a
// bounded wait. Enough to see the status line, headers and body exactly as sent.
//
// Thread safety: free functions, any thread.
#pragma once

#include <map>
#include <string>

namespace checksvc_test {

struct http_reply {
  int status = 0;  // 0 when no status line came
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Connects to 127.0.0.1:port; the socket, or -1.
int connect_local(int port);

// Sends all of text on the socket; false when it could not.
bool send_text(int fd, const std::string& text);

// Reads the reply on the socket until the server closes it (up to 10 s of
// silence), and closes the socket.
http_reply read_reply(int fd);

// Sends request and reads the whole reply (up to 10 s).
http_reply exchange(int port, const std::string& request);

// A GET of the target with HTTP/1.1.
http_reply get(int port, const std::string& target);

// A POST of a SOAP 1.1 envelope whose Body holds body_content.
http_reply post_soap(int port, const std::string& body_content);

}  // namespace checksvc_test
