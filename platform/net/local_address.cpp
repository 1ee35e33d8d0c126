/*
 * Walks the system's interface list and returns the first address that fits, in the order
 * getifaddrs gives.
 */
#include "platform/net/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform::net {

std::string local_ipv4_address() {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return "0.0.0.0";
  std::string found = "0.0.0.0";
  for (const ifaddrs* at = interfaces; at; at = at->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET) continue;
    if (!(at->ifa_flags & IFF_UP) || (at->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN];
    const auto* address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
      found = text;
      // Leaves the loop rather than the function, so the list is still freed.
      break;
    }
  }
  ::freeifaddrs(interfaces);
  return found;
}

}  // namespace platform::net
