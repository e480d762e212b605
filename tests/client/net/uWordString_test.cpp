/*
 * Checks the text format the messages share: a two-byte count, low byte first, then that many
 * bytes. Write cuts a long text, while Read treats a count above 4093 as an empty text and fails
 * when the bytes run out.
 */
#include "client/net/uWordString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TWordStringTest, WritesCountThenBytesCutTo4093) {
  struct Case {
    std::string text;
    std::size_t count;
  } cases[] = {{"", 0}, {"abc", 3}, {std::string(4093, 'x'), 4093}, {std::string(5000, 'y'), 4093}};
  // 5000 characters are cut to 4093, so Size gives 4095 and the count bytes are FD 0F.
  for (const auto& c : cases) {
    Bytes out;
    plat::ByteWriter w(out);
    ASSERT_TRUE(client::TWordString::Write(w, c.text));
    ASSERT_EQ(out.size(), c.count + 2);
    EXPECT_EQ(client::TWordString::Size(c.text), c.count + 2);
    EXPECT_EQ(out[0] | out[1] << 8, static_cast<int>(c.count));
    EXPECT_EQ(std::string(out.begin() + 2, out.end()), c.text.substr(0, c.count));
  }
}

// An early zero ends the text, but the reader still moves past the full count: "a" consumes five
// bytes, which keeps the next field aligned. After an oversized count it stops at 2.
TEST(TWordStringTest, ReadsUpToTheCountOrAnEarlierZero) {
  struct Case {
    Bytes in;
    bool ok;
    std::string text;
    std::size_t consumed;
  } cases[] = {
      {{3, 0, 'a', 'b', 'c', 'z'}, true, "abc", 5},
      {{3, 0, 'a', 0, 'c'}, true, "a", 5},
      {{0, 0}, true, "", 2},
      {{0xFE, 0x0F, 'a'}, true, "", 2},  // 4094 is above the limit: empty
      {{4, 0, 'a', 'b'}, false, "", 0},  // count runs past the end
      {{1}, false, "", 0},
  };
  for (const auto& c : cases) {
    plat::ByteReader r(c.in);
    std::string text = "unchanged";
    EXPECT_EQ(client::TWordString::Read(r, text), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(r.Position(), c.consumed);
  }
}

}  // namespace
