// Host-name resolution for the engine's sockets, on getaddrinfo.
//
// Thread safety: reentrant; any thread may call it.
#pragma once

#include <netinet/in.h>

#include <string>

namespace platform::net {

// The first IPv4 address of a host name or dotted address; false when the name
// does not resolve to one.
bool resolve_ipv4(const std::string& host, in_addr& address);

}  // namespace platform::net
