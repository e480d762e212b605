#include "platform/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace plat {

bool IsDottedIPv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  const std::string s(text);
  in_addr addr{};
  return inet_pton(AF_INET, s.c_str(), &addr) == 1;
}

std::vector<std::string> ResolveIPv4(const std::string& host, std::size_t maxCount) {
  std::vector<std::string> out;
  if (host.empty() || maxCount == 0) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* p = list; p && out.size() < maxCount; p = p->ai_next) {
    if (p->ai_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
    if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  freeaddrinfo(list);
  return out;
}

}  // namespace plat
