// Strict and lenient decoding of each game code page must never crash and must agree:
// lenient equals strict whenever strict succeeds, and strict results encode back exactly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr int kPages[] = {plat::CodePage::kBig5, plat::CodePage::kGbk, plat::CodePage::kKorean,
                                   plat::CodePage::kUtf8};
  const int cp = kPages[data[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto strict = plat::CodePage::DecodeStrict(bytes, cp);
  const auto lenient = plat::CodePage::DecodeLenient(bytes, cp);
  if (lenient.size() > bytes.size()) __builtin_trap();
  if (strict) {
    if (lenient != *strict) __builtin_trap();
    // A text that came from bytes always has some exact byte form (duplicates may pick another one).
    const auto again = plat::CodePage::EncodeStrict(*strict, cp);
    if (!again || plat::CodePage::DecodeStrict(*again, cp) != *strict) __builtin_trap();
  }
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t n = plat::CodePage::CharLength(bytes, pos, cp);
    if (n == 0 || n > 4) __builtin_trap();
    pos += n;
  }
  return 0;
}
