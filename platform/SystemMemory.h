// How much physical memory the system could hand out now, for caches that preload only
// while memory is plentiful.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

// Available physical memory in bytes ("MemAvailable" of /proc/meminfo, else free pages).
std::uint64_t AvailablePhysicalMemory();
// The "MemAvailable:" line of a /proc/meminfo text, in bytes; nullopt when absent or malformed.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

}  // namespace plat
