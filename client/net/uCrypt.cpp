#include "client/net/uCrypt.h"

#include <stdexcept>

#include "eon/Deploy.h"

namespace client {

TWireAlphabet::TWireAlphabet(std::uint64_t multiplier, std::uint64_t increment, std::uint64_t modulus,
                             std::uint64_t seed) {
  if (modulus == 0) throw std::invalid_argument("wire alphabet modulus must not be zero");
  std::array<std::uint8_t, 64> left{};
  for (int i = 0; i < 64; ++i) left[i] = static_cast<std::uint8_t>(i);
  unsigned __int128 state = seed % modulus;
  for (int i = 0; i < 64; ++i) {
    state = (state * multiplier + increment) % modulus;
    const int remaining = 64 - i;
    const int at = static_cast<int>(state % static_cast<unsigned>(remaining));
    symbols_[i] = static_cast<std::uint8_t>(left[at] + kFirstChar);
    for (int j = at; j + 1 < remaining; ++j) left[j] = left[j + 1];
  }
  values_.fill(-1);
  for (int i = 0; i < 64; ++i) values_[symbols_[i]] = static_cast<std::int8_t>(i);
}

const TWireAlphabet& WireAlphabet() {
  static const TWireAlphabet alphabet(deploy::AlphabetMultiplier, deploy::AlphabetIncrement,
                                      deploy::AlphabetModulus, deploy::AlphabetSeed);
  return alphabet;
}

int Encode6(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst, const TWireAlphabet& alphabet) {
  const int n = static_cast<int>(src.size());
  const int out = EncodedSize(n);
  if (static_cast<std::size_t>(out) > dst.size()) return -1;
  std::uint8_t* d = dst.data();
  int i = 0;
  for (; i + 3 <= n; i += 3, d += 4) {
    const unsigned v = src[i] << 16 | src[i + 1] << 8 | src[i + 2];
    d[0] = alphabet.Symbol(v >> 18);
    d[1] = alphabet.Symbol(v >> 12 & 63);
    d[2] = alphabet.Symbol(v >> 6 & 63);
    d[3] = alphabet.Symbol(v & 63);
  }
  if (i < n) {
    const unsigned b1 = i + 1 < n ? src[i + 1] : 0;
    const unsigned v = src[i] << 16 | b1 << 8;
    d[0] = alphabet.Symbol(v >> 18);
    d[1] = alphabet.Symbol(v >> 12 & 63);
    d[2] = alphabet.Symbol(v >> 6 & 63);
    d[3] = alphabet.Symbol(0);
  }
  return out;
}

int Decode6(std::span<const std::uint8_t> symbols, std::span<std::uint8_t> dst,
            const TWireAlphabet& alphabet) {
  const std::size_t n = symbols.size();
  if (n % 4 != 0 || n / 4 * 3 > dst.size()) return -1;
  std::uint8_t* d = dst.data();
  int bad = 0;  // checked once at the end: a bad symbol fails the whole decode anyway
  for (std::size_t i = 0; i < n; i += 4, d += 3) {
    const int a = alphabet.Value(symbols[i]), b = alphabet.Value(symbols[i + 1]);
    const int c = alphabet.Value(symbols[i + 2]), e = alphabet.Value(symbols[i + 3]);
    bad |= a | b | c | e;
    const unsigned v = static_cast<unsigned>(a & 63) << 18 | static_cast<unsigned>(b & 63) << 12 |
                       static_cast<unsigned>(c & 63) << 6 | static_cast<unsigned>(e & 63);
    d[0] = static_cast<std::uint8_t>(v >> 16);
    d[1] = static_cast<std::uint8_t>(v >> 8);
    d[2] = static_cast<std::uint8_t>(v);
  }
  return bad < 0 ? -1 : static_cast<int>(n / 4 * 3);
}

}  // namespace client
