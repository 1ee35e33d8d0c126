// One running copy of a program per user, and the hand-over from a second
// copy to the first.
//
// A copy takes an exclusive flock on "<name>.lock" in the instance folder;
// the holder is the first copy and listens on the Unix-domain socket
// "<name>.socket" beside it (mode 0600; a peer of another user is refused).
// A later copy finds the lock taken, connects to the socket and sends one
// message: a 4-byte length (network order) and that many bytes of UTF-8, the
// link it was given ("" for none). A well-formed message goes to the first
// copy's request handler (show the window, take the link) and is answered
// with one byte: '1' when the handler took it, '0' when it refused it (the
// first copy is closing, say). A message longer than max_link_bytes, cut
// short, or not UTF-8 is refused whole: the handler never sees it, and
// nothing past the stated length is read. A later copy whose link cannot be
// sent (too long, not UTF-8) sends nothing: its link would otherwise be lost
// while the first copy answers '1'.
//
// The lock goes with the process (a copy killed with SIGKILL releases it), so
// the next copy that takes it is the first copy and replaces the dead copy's
// socket. The lock file is never removed: removing it would let two copies
// each lock a different file.
//
// Thread safety: the object is used by one thread. The handler runs on the
// listener thread, one message at a time; it may wait for the UI thread's
// answer, but less than the 5 s a later copy waits for it. The destructor
// stops and joins the listener.
#pragma once

#include <boost/filesystem/path.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace platform::instance {

// The longest link a copy hands over, in bytes.
constexpr std::size_t max_link_bytes = 4096;

// $XDG_RUNTIME_DIR when set to an existing folder, else the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache). Throws
// boost::filesystem::filesystem_error when neither can be named.
boost::filesystem::path default_folder();

// What the first copy is asked for each well-formed message, on the listener
// thread: to bring its window to the front and take the UTF-8 link ("" for
// none). True when it did; false when it refuses.
using request_handler = std::function<bool(const std::string& link)>;

enum class forward_result {
  delivered,       // the first copy took the message
  refused,         // it refused it (malformed, or it is closing)
  not_sent,        // the link is longer than max_link_bytes or not UTF-8: nothing was sent
  no_first_copy,   // nobody answered on the socket
};

class single_instance {
 public:
  // Takes the lock "<folder>/<name>.lock" when free (the folder is made when
  // missing, mode 0700). `name` is the same for every language of the
  // program, so a copy started in another language still finds the first.
  single_instance(const boost::filesystem::path& folder, const std::string& name);
  ~single_instance();
  single_instance(const single_instance&) = delete;
  single_instance& operator=(const single_instance&) = delete;

  // True when this process holds the lock: it is the first copy.
  bool first() const { return lock_fd_ >= 0; }
  // True when no lock could be tried at all (folder or file not usable);
  // such a copy runs on its own, like a first copy without a socket.
  bool unusable() const { return unusable_; }

  // First copy: binds the socket (replacing a dead copy's) and starts the
  // listener thread. False (logged) when it cannot; the copy runs on
  // without taking links from others.
  bool listen(request_handler on_request);

  // Second copy: asks the first to show its window and hands it the link.
  // Waits up to `patience_ms` for the first copy's socket to appear (a
  // first copy may still be starting). A link over max_link_bytes or not
  // UTF-8 is not sent at all (not_sent): the first copy is not asked.
  forward_result forward(const std::string& link, int patience_ms = 3000) const;

  const boost::filesystem::path& socket_path() const { return socket_path_; }

 private:
  void run_listener();
  void serve(int connection);

  boost::filesystem::path socket_path_;
  int lock_fd_ = -1;
  bool unusable_ = false;
  int listen_fd_ = -1;
  int stop_fds_[2] = {-1, -1};
  request_handler on_request_;
  std::thread listener_;
};

}  // namespace platform::instance
