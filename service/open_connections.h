// The sockets of the connections being served, so that a stop can end them
// all at once instead of waiting for each client: once close_all has run,
// every socket known or added later is shut down, so whatever waits on it
// (a read of a silent client, a write to a full one) ends at once and the
// connection is closed unanswered.
//
// Thread safety: every operation from any thread. A socket is closed and
// forgotten as one step under the lock, so close_all never shuts down a
// number the system has since given to another file.
#pragma once

#include <mutex>
#include <set>

namespace checksvc {

class open_connections {
 public:
  // Remembers an accepted socket; after close_all it is shut down at once.
  void add(int socket);
  // Closes the socket and forgets it; the result of close(2).
  int close(int socket);
  // Shuts down every remembered socket and every one added from now on.
  void close_all();

 private:
  std::mutex mutex_;
  std::set<int> sockets_;
  bool closing_ = false;
};

}  // namespace checksvc
