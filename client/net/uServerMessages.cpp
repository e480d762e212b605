/*
 * Reads and writes the zero-terminated texts of a sign record, which start at byte 1 and lie
 * kStride apart; an index past the last text reads as empty and writes nothing.
 */
#include "client/net/uServerMessages.h"

#include <algorithm>

namespace client {

std::string TSmSignTexts::Text(std::size_t k) const {
  if (k >= kTexts) return {};
  const auto begin = record.begin() + static_cast<std::ptrdiff_t>(1 + kStride * k);
  // Without a zero byte the text ends with the record.
  return std::string(begin, std::find(begin, record.end(), 0));
}

void TSmSignTexts::SetText(std::size_t k, std::string_view text) {
  if (k >= kTexts) return;
  const std::size_t at = 1 + kStride * k;
  // Room for the terminator inside the record.
  const std::size_t n = std::min(text.size(), record.size() - at - 1);
  std::copy_n(text.begin(), n, record.begin() + static_cast<std::ptrdiff_t>(at));
  record[at + n] = 0;
}

}  // namespace client
