/*
 * Turns bytes into symbols and back through tables that the alphabet's constructor fills once.
 * Encoding looks up 12 bits at a time; decoding ors together four values already shifted into
 * place. Both directions run a fast loop over two groups with a single 8-byte load or store, then
 * finish group by group where that access would pass the end of the buffer. A bad symbol is
 * noticed only at the end of decoding, so dst may already hold meaningless bytes when -1 comes
 * back.
 */
#include "client/net/uCrypt.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "eon/Deploy.h"

namespace client {
namespace {

std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  // The first byte must end up in the top bits whatever the machine's byte order, since the groups
  // are cut from the top down.
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

void StoreBigEndian64(std::uint8_t* p, std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// 12 bits as two symbols in one lookup.
void EncodeHalf(unsigned twelveBits, std::uint8_t* d, const TWireAlphabet& alphabet) {
  std::memcpy(d, alphabet.Pair(twelveBits & 4095), 2);
}

void EncodeGroup(unsigned b0, unsigned b1, unsigned b2, std::uint8_t* d, const TWireAlphabet& alphabet) {
  const unsigned v = b0 << 16 | b1 << 8 | b2;
  EncodeHalf(v >> 12, d, alphabet);
  EncodeHalf(v, d + 2, alphabet);
}

// Six bytes taken with one 8-byte load (the caller guarantees 8 readable bytes).
void EncodeTwoGroups(const std::uint8_t* s, std::uint8_t* d, const TWireAlphabet& alphabet) {
  // The six bytes fill bits 63 to 16, so the shifts step down by 12 from 52. The two extra bytes
  // stay in the low 16 bits and are not used.
  const std::uint64_t v = LoadBigEndian64(s);
  EncodeHalf(static_cast<unsigned>(v >> 52), d, alphabet);
  EncodeHalf(static_cast<unsigned>(v >> 40), d + 2, alphabet);
  EncodeHalf(static_cast<unsigned>(v >> 28), d + 4, alphabet);
  EncodeHalf(static_cast<unsigned>(v >> 16), d + 6, alphabet);
}

// The group's 24 bits, with kNotSymbol set when any of the four is not a symbol.
std::uint32_t DecodeGroup(const std::uint8_t* s, const TWireAlphabet& alphabet) {
  return alphabet.Placed(0, s[0]) | alphabet.Placed(1, s[1]) | alphabet.Placed(2, s[2]) |
         alphabet.Placed(3, s[3]);
}

}  // namespace

TWireAlphabet::TWireAlphabet(std::uint64_t multiplier, std::uint64_t increment, std::uint64_t modulus,
                             std::uint64_t seed) {
  if (modulus == 0) throw std::invalid_argument("wire alphabet modulus must not be zero");
  std::array<std::uint8_t, 64> left{};
  for (int i = 0; i < 64; ++i) left[i] = static_cast<std::uint8_t>(i);
  // 128 bits wide because state and multiplier can each be close to 2^64; in 64 bits the product
  // would wrap and give another alphabet.
  unsigned __int128 state = seed % modulus;
  for (int i = 0; i < 64; ++i) {
    state = (state * multiplier + increment) % modulus;
    const int remaining = 64 - i;
    const int at = static_cast<int>(state % static_cast<unsigned>(remaining));
    symbols_[i] = static_cast<std::uint8_t>(left[at] + kFirstChar);
    // Closes the gap and keeps the order of the values left: taking index 1 from 0, 1, 2, 3 leaves
    // 0, 2, 3. Filling the gap with the last value instead would change the alphabet, and both
    // ends must build the same one.
    for (int j = at; j + 1 < remaining; ++j) left[j] = left[j + 1];
  }
  values_.fill(-1);
  for (int i = 0; i < 64; ++i) values_[symbols_[i]] = static_cast<std::int8_t>(i);
  // High six bits first: v = 200 gives symbols 3 and 8, as 3 * 64 + 8 = 200.
  for (unsigned v = 0; v < 4096; ++v) pairs_[v] = {symbols_[v >> 6], symbols_[v & 63]};
  for (int k = 0; k < 4; ++k) {
    for (int ch = 0; ch < 256; ++ch) {
      const int value = values_[ch];
      // Shifts of 18, 12, 6 and 0 for k = 0 to 3. Values stay below bit 24, so they cannot touch
      // the kNotSymbol bit.
      placed_[k][ch] = value < 0 ? kNotSymbol : static_cast<std::uint32_t>(value) << (18 - 6 * k);
    }
  }
}

const TWireAlphabet& WireAlphabet() {
  static const TWireAlphabet alphabet(deploy::AlphabetMultiplier, deploy::AlphabetIncrement,
                                      deploy::AlphabetModulus, deploy::AlphabetSeed);
  return alphabet;
}

int Encode6(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, const TWireAlphabet& alphabet) {
  const std::size_t n = src.size();
  const int out = EncodedSize(static_cast<int>(n));
  if (static_cast<std::size_t>(out) > dst.size()) return -1;
  const std::uint8_t* s = src.data();
  std::uint8_t* d = dst.data();
  std::size_t i = 0;
  // Needs 8 readable bytes but uses up 6. With n = 10 it runs once, the next loop takes 3 bytes
  // and the last line the one left over: 8 + 4 + 4 = 16 symbols.
  for (; i + 8 <= n; i += 6, d += 8) EncodeTwoGroups(s + i, d, alphabet);
  for (; i + 3 <= n; i += 3, d += 4) EncodeGroup(s[i], s[i + 1], s[i + 2], d, alphabet);
  // The padding is not marked in the output, so 10 bytes decode to 12; the true length has to be
  // known some other way.
  if (i < n) EncodeGroup(s[i], i + 1 < n ? s[i + 1] : 0, 0, d, alphabet);  // zero padding
  return out;
}

int Decode6(std::span<const std::uint8_t> symbols, std::span<std::uint8_t> dst,
            const TWireAlphabet& alphabet) {
  const std::size_t n = symbols.size();
  // An empty input passes and returns 0.
  if (n % 4 != 0 || n / 4 * 3 > dst.size()) return -1;
  const std::uint8_t* s = symbols.data();
  std::uint8_t* d = dst.data();
  std::uint32_t seen = 0;  // or of every group: one test at the end finds any bad symbol
  std::size_t i = 0;
  // Two groups make six bytes, stored with one 8-byte write while a third group follows to
  // take the two spare bytes (its own decode overwrites them).
  for (; i + 12 <= n; i += 8, d += 6) {
    const std::uint32_t a = DecodeGroup(s + i, alphabet), b = DecodeGroup(s + i + 4, alphabet);
    seen |= a | b;
    // A kNotSymbol bit in b lands among the bits of a here, which does no harm to the result
    // because seen already forces -1.
    StoreBigEndian64(d, static_cast<std::uint64_t>(a) << 40 | static_cast<std::uint64_t>(b) << 16);
  }
  // Takes at least the last group, writing exactly three bytes so that nothing goes past the
  // decoded size.
  for (; i < n; i += 4, d += 3) {
    const std::uint32_t v = DecodeGroup(s + i, alphabet);
    seen |= v;
    d[0] = static_cast<std::uint8_t>(v >> 16);
    d[1] = static_cast<std::uint8_t>(v >> 8);
    d[2] = static_cast<std::uint8_t>(v);
  }
  return seen & TWireAlphabet::kNotSymbol ? -1 : static_cast<int>(n / 4 * 3);
}

}  // namespace client
