/*
 * Keeps the served sockets in a set under one mutex, so shutting them down and closing them cannot
 * interleave.
 */
#include "service/open_connections.h"

#include <sys/socket.h>
#include <unistd.h>

namespace checksvc {

void open_connections::add(int socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  sockets_.insert(socket);
  // close_all has already walked the set by then, so a late arrival must be ended here.
  if (closing_) ::shutdown(socket, SHUT_RDWR);
}

int open_connections::close(int socket) {
  std::lock_guard<std::mutex> lock(mutex_);
  sockets_.erase(socket);
  return ::close(socket);
}

void open_connections::close_all() {
  std::lock_guard<std::mutex> lock(mutex_);
  closing_ = true;
  for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
}

}  // namespace checksvc
