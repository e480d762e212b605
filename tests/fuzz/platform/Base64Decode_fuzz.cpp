// Strict base64 has exactly one encoding per byte string, so whatever decodes must encode
// back to the very same text (minus skipped blanks in the lenient form).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto strict = plat::Crypto::Base64Decode(text)) {
    if (plat::Crypto::Base64Encode(*strict) != text) __builtin_trap();
  }
  if (auto loose = plat::Crypto::Base64Decode(text, true)) {
    std::string compact;
    for (char c : text)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
    if (plat::Crypto::Base64Encode(*loose) != compact) __builtin_trap();
  }
  return 0;
}
