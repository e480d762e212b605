// IPv4 address texts and host name resolution for the connection code.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// True for a dotted IPv4 address "a.b.c.d" (four decimal parts 0..255).
bool IsDottedIPv4(std::string_view text);

// The IPv4 addresses of a host name as dotted texts, at most `maxCount`, in resolver order;
// empty when it does not resolve. Blocks while the resolver works.
std::vector<std::string> ResolveIPv4(const std::string& host, std::size_t maxCount);

}  // namespace plat
