// The billing message reader on arbitrary bytes, fed in arbitrary pieces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "portalauth/BillingMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  portalauth::TTextMessageReader reader;
  std::span<const std::uint8_t> rest(data, size);
  // The first byte of each piece says how many bytes follow in it.
  while (!rest.empty()) {
    const std::size_t n = std::min<std::size_t>(rest[0], rest.size() - 1);
    reader.Push(rest.subspan(1, n));
    rest = rest.subspan(1 + n);
    while (auto m = reader.Next()) {
      if (m->text.size() > portalauth::kMaxMessageText) __builtin_trap();
    }
    if (reader.Buffered() > 4 + 3 + portalauth::kMaxMessageText + 255) __builtin_trap();
  }
  return 0;
}
