// The pack's directory parser on arbitrary decrypted contents, and the whole-file checks.
#include <cstdint>
#include <cstdlib>

#include "client/image/LoginBitmapPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const auto entries = client::ParsePackContents(bytes);
    for (const auto& e : entries) {
      // Every accepted entry lies inside the contents.
      if (e.Offset < 0 || e.Size < 1 || static_cast<std::size_t>(e.Offset) + e.Size > size) std::abort();
    }
  } catch (const client::EStreamError&) {
  }
  static const std::uint8_t key[32] = {};
  try {
    client::DecodePackFile(bytes, key);
  } catch (const client::EStreamError&) {
  }
  return 0;
}
