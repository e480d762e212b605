// The six-bit wire encoding: every three bytes become four printable symbols of a shuffled
// 64-character alphabet (';' to 'z'), so frames can be found again in any byte stream.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace client {

class TWireAlphabet {
 public:
  static constexpr int kFirstChar = 59;  // ';'
  static constexpr int kLastChar = 122;  // 'z'

  // The shuffle: values 0..63 in a list; 64 times the generator advances once
  // (state := (state * multiplier + increment) mod modulus), the value at index
  // state mod (values left) is taken out, and the next symbol is that value + 59.
  // Throws std::invalid_argument for a zero modulus.
  TWireAlphabet(std::uint64_t multiplier, std::uint64_t increment, std::uint64_t modulus, std::uint64_t seed);

  std::uint8_t Symbol(int value) const { return symbols_[static_cast<unsigned>(value) & 63]; }
  // The six-bit value of a symbol character, -1 for any other byte.
  int Value(std::uint8_t ch) const { return values_[ch]; }
  const std::array<std::uint8_t, 64>& Symbols() const { return symbols_; }

  // The two symbols of a 12-bit value, high half first: half a group in one lookup.
  const std::uint8_t* Pair(unsigned twelveBits) const { return pairs_[twelveBits & 4095].data(); }
  // The value of ch as symbol k (0 to 3) of a group, already shifted to its place among the
  // group's 24 bits; a byte that is not a symbol gives kNotSymbol, so a whole group is checked
  // with one test of the four values or'ed together.
  static constexpr std::uint32_t kNotSymbol = 1u << 31;
  std::uint32_t Placed(int k, std::uint8_t ch) const { return placed_[static_cast<unsigned>(k) & 3][ch]; }

 private:
  std::array<std::uint8_t, 64> symbols_{};
  std::array<std::int8_t, 256> values_{};
  std::array<std::array<std::uint8_t, 2>, 4096> pairs_{};
  std::array<std::array<std::uint32_t, 256>, 4> placed_{};
};

// The deployment's alphabet, built on first use; client and servers share it.
const TWireAlphabet& WireAlphabet();

// Symbols for n bytes: 4 x ceil(n / 3).
constexpr int EncodedSize(int n) { return n <= 0 ? 0 : (n + 2) / 3 * 4; }

// Encodes src (zero-padded to a multiple of 3) into dst; returns the symbol count, or -1
// when dst is too small.
int Encode6(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst,
            const TWireAlphabet& alphabet = WireAlphabet());
// Decodes symbols (a multiple of 4) into dst; returns the byte count (3 per 4 symbols,
// padding included), or -1 for a bad count, a byte that is not a symbol, or a small dst.
int Decode6(std::span<const std::uint8_t> symbols, std::span<std::uint8_t> dst,
            const TWireAlphabet& alphabet = WireAlphabet());

}  // namespace client
