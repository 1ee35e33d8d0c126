/*
 * Asks getaddrinfo for IPv4 stream addresses only and keeps the first; address is left untouched
 * on failure.
 */
#include "platform/net/resolve.h"

#include <netdb.h>
#include <sys/socket.h>

namespace platform::net {

bool resolve_ipv4(const std::string& host, in_addr& address) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  // The cast holds because the hints admit only AF_INET results.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace platform::net
