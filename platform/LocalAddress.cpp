/*
 * Looks up this host's own name and keeps the last address that converts to text, with loopback as
 * the starting value.
 */
#include "platform/LocalAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

std::string LocalHostAddress() {
  std::string result = "127.0.0.1";
  char name[256] = {};
  // Passing one byte less keeps the final zero, since a truncated name may come without a
  // terminator.
  if (gethostname(name, sizeof name - 1) != 0) return result;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0) return result;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) result = text;
  }
  freeaddrinfo(list);
  return result;
}

}  // namespace plat
