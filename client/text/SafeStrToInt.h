// Tolerant decimal conversion for table values and protocol texts: 0 for anything refused.
#pragma once
#include <cstdint>
#include <string_view>

namespace client {

// Refused (0): empty, more than 10 characters, 10 characters starting with a digit above
// '1' followed by one above '0', a lone "-", any character other than a digit or '-', a '-'
// after the first position, and any value outside the 32-bit range.
std::int32_t SafeStrToInt(std::string_view text);

}  // namespace client
