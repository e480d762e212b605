#include "client/net/uCrypt.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(InOrder().Symbol(0), ';');
  EXPECT_EQ(InOrder().Symbol(63), 'z');
  // state 1, 2, 3 ...: take index 1 of 0..63 (value 1), index 2 of the rest (3), index 3 (5).
  const client::TWireAlphabet counting(1, 1, 1000, 0);
  EXPECT_EQ(counting.Symbol(0), 59 + 1);
  EXPECT_EQ(counting.Symbol(1), 59 + 3);
  EXPECT_EQ(counting.Symbol(2), 59 + 5);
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
  EXPECT_EQ(seen.size(), 64u);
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
    for (int i = 0; i < n; ++i) in[i] = static_cast<std::uint8_t>(i * 37 + n);
    Bytes sym(client::EncodedSize(n));
    ASSERT_EQ(client::Encode6(in, sym), static_cast<int>(sym.size()));
    Bytes back(sym.size() / 4 * 3);
    ASSERT_EQ(client::Decode6(sym, back), static_cast<int>(back.size()));
    EXPECT_EQ(Bytes(back.begin(), back.begin() + n), in);
  }
}

TEST(SixBitTest, DecodeRefusesBadInput) {
  Bytes dst(30);
  const auto sym = [](std::string s) { return Bytes(s.begin(), s.end()); };
  EXPECT_EQ(client::Decode6(sym("zzz"), dst), -1);   // not a multiple of 4
  EXPECT_EQ(client::Decode6(sym("zzz:"), dst), -1);  // ':' is 58
  EXPECT_EQ(client::Decode6(sym("zz{z"), dst), -1);  // '{' is 123
  Bytes five(5);
  EXPECT_EQ(client::Decode6(sym(";;;;;;;;"), five), -1);  // room for 6 needed
  Bytes small(2);
  EXPECT_EQ(client::Encode6(Bytes{1}, small), -1);
}

}  // namespace
