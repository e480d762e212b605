// Requests of the update protocol as the server reads them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tools {

struct TPatchRequest {
  std::uint8_t kind = 0;                  // 1 manifest, 2 file
  std::string channel;                    // kind 1
  std::array<std::uint8_t, 32> digest{};  // kind 2
  std::int64_t offset = 0;                // kind 2
};

enum class TParseState { NeedMore, Complete, Invalid };

inline constexpr std::size_t kMaxChannelBytes = 64;

// Parses the bytes received so far; `needed` gets the total length known to be required.
// Bytes beyond one request make it Invalid: a connection carries one request.
TParseState ParsePatchRequest(std::span<const std::uint8_t> bytes, TPatchRequest& out, std::size_t& needed);

// Only the two published channel names may reach the file system.
bool IsServedChannel(const std::string& channel);

}  // namespace tools
