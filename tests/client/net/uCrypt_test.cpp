/*
 * Checks the codec that turns three bytes into four printable symbols and back, together with the
 * shuffled 64-symbol alphabet it uses. The alphabet is tested first, with generator constants
 * simple enough to follow by hand, then the codec on known values, round trips and refused input.
 * A plain symbol-by-symbol encoder and decoder then serve as the measure for the real ones on
 * random and edge input. Encoded text does not record its length, so callers must know how many of
 * the decoded bytes count.
 */
#include "client/net/uCrypt.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// multiplier 1, increment 0, modulus 1: the state is always 0, so the first value left is
// always taken and the symbols come out in character order.
const client::TWireAlphabet& InOrder() {
  static const client::TWireAlphabet a(1, 0, 1, 0);
  return a;
}

TEST(WireAlphabetTest, ShuffleFollowsTheGenerator) {
  // Symbols start at character 59, so value 63 is character 122, 'z'.
  EXPECT_EQ(InOrder().Symbol(0), ';');
  EXPECT_EQ(InOrder().Symbol(63), 'z');
  // state 1, 2, 3 ...: take index 1 of 0..63 (value 1), index 2 of the rest (3), index 3 (5).
  const client::TWireAlphabet counting(1, 1, 1000, 0);
  // A value taken is removed before the next pick. Once 1 is gone the rest is 0, 2, 3, 4 ...,
  // where index 2 is 3; once 3 is gone too, index 3 is 5.
  EXPECT_EQ(counting.Symbol(0), 59 + 1);
  EXPECT_EQ(counting.Symbol(1), 59 + 3);
  EXPECT_EQ(counting.Symbol(2), 59 + 5);
  // The state is reduced by the modulus, so 0 is refused at construction.
  EXPECT_THROW(client::TWireAlphabet(1, 1, 0, 0), std::invalid_argument);
}

TEST(WireAlphabetTest, DeploymentAlphabetIsAPermutationWithItsReverse) {
  const auto& a = client::WireAlphabet();
  std::set<int> seen;
  for (int v = 0; v < 64; ++v) {
    const int c = a.Symbol(v);
    ASSERT_GE(c, 59);
    ASSERT_LE(c, 122);
    seen.insert(c);
    EXPECT_EQ(a.Value(static_cast<std::uint8_t>(c)), v);
  }
  // The range 59 to 122 holds exactly 64 characters, so 64 different symbols within it use each
  // one once.
  EXPECT_EQ(seen.size(), 64u);
  // 58 and 123 lie directly outside the symbol range, where an error of one in the bounds would
  // show.
  for (int c : {0, 40, 41, 58, 123, 255}) EXPECT_EQ(a.Value(static_cast<std::uint8_t>(c)), -1) << c;
  // The shuffle actually shuffles with the deployment's constants.
  EXPECT_NE(std::string(a.Symbols().begin(), a.Symbols().end()),
            std::string(InOrder().Symbols().begin(), InOrder().Symbols().end()));
}

TEST(SixBitTest, EncodesGroupsOfThreeWithZeroPadding) {
  struct Case {
    Bytes in;
    std::vector<int> values;  // six-bit values before the alphabet
  } cases[] = {
      {{}, {}},
      {{'M', 'a', 'n'}, {19, 22, 5, 46}},
      {{0xFF}, {63, 48, 0, 0}},
      {{0xFF, 0xFF}, {63, 63, 60, 0}},
      {{0, 0, 0, 0xFC}, {0, 0, 0, 0, 63, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes out(c.values.size());
    ASSERT_EQ(client::Encode6(c.in, out, InOrder()), static_cast<int>(c.values.size()));
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out[i], 59 + c.values[i]) << i;
    // Four symbols give three bytes, so a single 0xFF comes back as 0xFF, 0, 0.
    Bytes back(out.size() / 4 * 3);
    ASSERT_EQ(client::Decode6(out, back, InOrder()), static_cast<int>(back.size()));
    Bytes padded = c.in;
    padded.resize(back.size(), 0);
    EXPECT_EQ(back, padded);  // padding comes back as trailing zeros
  }
}

TEST(SixBitTest, RoundTripsEveryLengthWithTheDeploymentAlphabet) {
  for (int n = 0; n < 40; ++n) {
    Bytes in(n);
    // The values differ along the input and between lengths, so swapped or shifted bytes would
    // show up.
    for (int i = 0; i < n; ++i) in[i] = static_cast<std::uint8_t>(i * 37 + n);
    Bytes sym(client::EncodedSize(n));
    ASSERT_EQ(client::Encode6(in, sym), static_cast<int>(sym.size()));
    Bytes back(sym.size() / 4 * 3);
    ASSERT_EQ(client::Decode6(sym, back), static_cast<int>(back.size()));
    // Up to two padding zeros may follow, so just the first n bytes are compared.
    EXPECT_EQ(Bytes(back.begin(), back.begin() + n), in);
  }
}

TEST(SixBitTest, DecodeRefusesBadInput) {
  Bytes dst(30);
  const auto sym = [](std::string s) { return Bytes(s.begin(), s.end()); };
  EXPECT_EQ(client::Decode6(sym("zzz"), dst), -1);   // not a multiple of 4
  EXPECT_EQ(client::Decode6(sym("zzz:"), dst), -1);  // ':' is 58
  EXPECT_EQ(client::Decode6(sym("zz{z"), dst), -1);  // '{' is 123
  // Eight symbols decode to six bytes. A destination of five is refused rather than filled as far
  // as it goes.
  Bytes five(5);
  EXPECT_EQ(client::Decode6(sym(";;;;;;;;"), five), -1);  // room for 6 needed
  Bytes small(2);
  // Even one byte needs four symbols, so room for two is refused.
  EXPECT_EQ(client::Encode6(Bytes{1}, small), -1);
}

// The codec written the plain way, symbol by symbol, as the reference the fast one must match.
Bytes ReferenceEncode(const Bytes& in, const client::TWireAlphabet& a) {
  Bytes padded = in;
  // Rounds up to a multiple of three: 4 bytes become 6, and 6 stay 6.
  padded.resize((in.size() + 2) / 3 * 3, 0);
  Bytes out;
  for (std::size_t i = 0; i < padded.size(); i += 3) {
    const int b0 = padded[i], b1 = padded[i + 1], b2 = padded[i + 2];
    // For "Man" (77, 97, 110): 77 >> 2 is 19, 16 | 6 is 22, 4 | 1 is 5, and 110 & 63 is 46.
    for (int v : {b0 >> 2, (b0 & 3) << 4 | b1 >> 4, (b1 & 15) << 2 | b2 >> 6, b2 & 63})
      out.push_back(a.Symbol(v));
  }
  return out;
}

// Returns nothing where the real decoder returns -1: for a length that is not a multiple of four,
// or for a byte outside the alphabet.
std::optional<Bytes> ReferenceDecode(const Bytes& sym, const client::TWireAlphabet& a) {
  if (sym.size() % 4 != 0) return std::nullopt;
  Bytes out;
  for (std::size_t i = 0; i < sym.size(); i += 4) {
    int v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = a.Value(sym[i + k]);
      if (v[k] < 0) return std::nullopt;
    }
    // The reverse of the split above: 19, 22, 5 and 46 give 76 | 1 = 77, then 96 | 1 = 97, then 64
    // | 46 = 110.
    out.push_back(static_cast<std::uint8_t>(v[0] << 2 | v[1] >> 4));
    out.push_back(static_cast<std::uint8_t>((v[1] & 15) << 4 | v[2] >> 2));
    out.push_back(static_cast<std::uint8_t>((v[2] & 3) << 6 | v[3]));
  }
  return out;
}

TEST(SixBitTest, MatchesTheReferenceCodecOnRandomAndEdgeInput) {
  const client::TWireAlphabet alphabets[] = {client::WireAlphabet(), InOrder(), {48271, 11, 2147483647, 99}};
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(20261222);
  std::vector<int> sizes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 4095, 4096, 4103, 4104, 4105};
  for (int i = 0; i < 60; ++i) sizes.push_back(static_cast<int>(rng() % 4200));
  for (const auto& a : alphabets) {
    for (int n : sizes) {
      Bytes in(n);
      const int kind = n % 3;  // all zeros, all 0xFF, random
      for (auto& b : in) b = kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<std::uint8_t>(rng());
      const Bytes want = ReferenceEncode(in, a);
      // The codec is handed exactly the room it needs; the three bytes behind it show whether it
      // writes past the end.
      Bytes sym(want.size() + 3, 0xEE);  // the spare bytes must stay untouched
      ASSERT_EQ(client::Encode6(in, std::span<std::uint8_t>(sym).first(want.size()), a),
                static_cast<int>(want.size()));
      EXPECT_EQ(Bytes(sym.begin(), sym.begin() + want.size()), want) << n;
      EXPECT_EQ(Bytes(sym.end() - 3, sym.end()), Bytes(3, 0xEE)) << n;

      Bytes back(want.size() / 4 * 3 + 3, 0xEE);
      ASSERT_EQ(client::Decode6(want, std::span<std::uint8_t>(back).first(want.size() / 4 * 3), a),
                static_cast<int>(want.size() / 4 * 3));
      // The reference result can be used unchecked, since its input came from the reference
      // encoder.
      EXPECT_EQ(Bytes(back.begin(), back.end() - 3), *ReferenceDecode(want, a)) << n;
      EXPECT_EQ(Bytes(back.end() - 3, back.end()), Bytes(3, 0xEE)) << n;
    }
  }
}

TEST(SixBitTest, AnyNonSymbolByteAnywhereFailsTheDecode) {
  const auto& a = client::WireAlphabet();
  std::mt19937 rng(7);
  Bytes in(60);
  for (auto& b : in) b = static_cast<std::uint8_t>(rng());
  const Bytes good = ReferenceEncode(in, a);
  Bytes dst(good.size() / 4 * 3);
  for (int bad = 0; bad < 256; ++bad) {
    // Skips the 64 valid symbols and leaves 192 byte values that must be refused.
    if (a.Value(static_cast<std::uint8_t>(bad)) >= 0) continue;
    // The step runs from 1 to 7 depending on the byte, so the bad byte lands at different places
    // within the groups of four.
    for (std::size_t at = 0; at < good.size(); at += bad % 7 + 1) {  // every position over the bytes
      Bytes sym = good;
      sym[at] = static_cast<std::uint8_t>(bad);
      ASSERT_FALSE(ReferenceDecode(sym, a));
      EXPECT_EQ(client::Decode6(sym, dst, a), -1) << bad << " at " << at;
    }
  }
  // Random symbol strings, some with a stray byte, agree with the reference too.
  for (int round = 0; round < 2000; ++round) {
    // One round in 50 gets an extra symbol, which makes the length invalid. A length of 0 also
    // occurs and must decode successfully to nothing.
    Bytes sym((rng() % 40) * 4 + (round % 50 == 0 ? 1 : 0));
    for (auto& s : sym) s = a.Symbol(static_cast<int>(rng() % 64));
    // The random byte may happen to be a valid symbol, so the reference decides whether this round
    // should fail.
    if (!sym.empty() && round % 3 == 0) sym[rng() % sym.size()] = static_cast<std::uint8_t>(rng());
    Bytes out(sym.size() / 4 * 3);
    const auto want = ReferenceDecode(sym, a);
    const int got = client::Decode6(sym, out, a);
    ASSERT_EQ(got >= 0, want.has_value()) << round;
    // The output is compared just for a successful decode; after a refusal its content is not
    // checked.
    if (want) {
      EXPECT_EQ(out, *want) << round;
    }
  }
}

}  // namespace
