// The fixed connect packets some partners' servers expect before the keep-alive starts.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "portalauth/barutil.h"

namespace portalauth {

// 256 bytes: "KwGwMGS CONNECT " and parameters 2 to 5, each in a 16-byte zero-terminated field.
std::vector<std::uint8_t> KornetConnectPacket(const ParamList& params);
// The answer's length in UTF-16 units, then that many bytes of the answer in code page 949
// (zero bytes where the converted answer is shorter).
std::vector<std::uint8_t> KoreanPacket(std::u16string_view answer);
// 256 bytes: "emlaunch.exe " and parameters 1 to `countValue`, each followed by a blank,
// zero-terminated and zero-filled.
std::vector<std::uint8_t> NetsgoPacket(const ParamList& params, long long countValue);

}  // namespace portalauth
