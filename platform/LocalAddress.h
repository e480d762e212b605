// The address of this machine as other hosts would see it on the local network.
#pragma once
#include <string>

namespace plat {

// The last IPv4 address the resolver lists for this host's name, as dotted text;
// "127.0.0.1" when the name cannot be resolved.
std::string LocalHostAddress();

}  // namespace plat
