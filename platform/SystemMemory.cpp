/*
 * Finds out how many bytes of memory the system can give out. AvailablePhysicalMemory reads
 * /proc/meminfo as text and lets ParseMemAvailable pick the figure; without a usable line it
 * multiplies free pages by page size, and it returns 0 when that fails too.
 */
#include "platform/SystemMemory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace plat {

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    // The last line may lack a newline; find then gives npos, which min turns into the end of the
    // text.
    const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
    const std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(key)) continue;
    std::size_t p = key.size();
    while (p < line.size() && line[p] == ' ') ++p;
    std::uint64_t kb = 0;
    const std::size_t digits = p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
      // Below this bound kb * 10 + 9 is at most UINT64_MAX / 1024, so neither the next digit nor
      // the final * 1024 can overflow.
      if (kb > (UINT64_MAX / 1024 - 9) / 10) return std::nullopt;
      kb = kb * 10 + static_cast<std::uint64_t>(line[p++] - '0');
    }
    // "MemAvailable:   2048 kB" gives 2097152; missing digits or another unit give nullopt, and
    // later lines are not tried.
    if (p == digits || line.substr(p) != " kB") return std::nullopt;
    return kb * 1024;
  }
  return std::nullopt;
}

std::uint64_t AvailablePhysicalMemory() {
  std::ifstream f("/proc/meminfo");
  std::stringstream text;
  text << f.rdbuf();
  // A file that cannot be opened leaves the text empty, which parses to nullopt.
  if (const auto bytes = ParseMemAvailable(text.str())) return *bytes;
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

}  // namespace plat
