// The wait of a socket's owner: poll on the socket together with the abort
// event, up to a time-out, in place of event selection.
//
// The abort event is looked at first: once it is set, every wait ends with
// aborted, whatever the socket is ready for.
//
// Thread safety: called by the socket's owning thread.
#pragma once

#include "platform/net/abort_event.h"
#include "platform/net/stream_socket.h"

namespace platform::net {

enum class wait_outcome { failed, timed_out, aborted, network };

// What a wait is for.
enum wait_interest : unsigned { want_read = 1, want_write = 2 };

// The network events seen when a wait ends with wait_outcome::network.
struct network_events {
  bool readable = false;  // data (or the end of the stream) can be received
  bool writable = false;  // a send can go on, or a connect has finished
  bool closed = false;    // the peer closed or reset the connection
};

// Waits up to timeout_ms (below 0: without time-out) for the interest or the
// peer's close on the socket, or for the abort event.
wait_outcome wait_for_socket(const stream_socket& socket, unsigned interest,
                             const abort_event& abort, int timeout_ms, network_events& events);

}  // namespace platform::net
