/*
 * Checks the shape of a decimal text first and then sums it in 64 bits, so ten digits cannot
 * overflow before the final range test.
 */
#include "client/text/SafeStrToInt.h"

namespace client {

std::int32_t SafeStrToInt(std::string_view text) {
  if (text.empty() || text.size() > 10 || text == "-") return 0;
  // The text "2100000000" gives 0 here, while "2000000000" goes on and converts.
  if (text.size() == 10 && text[0] > '1' && text[1] > '0') return 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' ? i != 0 : (c < '0' || c > '9')) return 0;
  }
  const bool negative = text[0] == '-';
  std::int64_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  // Some 10-digit texts ("3000000000") pass the checks above but do not fit.
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace client
