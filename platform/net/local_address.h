// This computer's address as the transfer site sees it: the first IPv4 address
// of a network interface that is up and is not the loopback, on getifaddrs.
//
// The host name is not used: on Debian it resolves to 127.0.1.1, which no
// remote site could use.
//
// Thread safety: reentrant; any thread may call it.
#pragma once

#include <string>

namespace platform::net {

// The address in dotted form, or "0.0.0.0" when no interface has one.
std::string local_ipv4_address();

}  // namespace platform::net
