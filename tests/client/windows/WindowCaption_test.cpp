/*
 * Runs captions through ParseColouredCaption and compares the colour and the text it splits off.
 */
#include "client/windows/WindowCaption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowCaption, ColourAndTwentyWholeCharacters) {
  struct Case {
    std::string text;
    client::TColouredCaption expected;
  };
  // A tag that is no plain number still comes off and gives colour 0, while nullopt means there
  // was no tag. In the double-byte case two pairs and eighteen x make twenty characters in 22
  // bytes.
  const std::vector<Case> cases = {
      {"", {"", std::nullopt}},
      {"Wolf", {"Wolf", std::nullopt}},
      {"<255>Shop", {"Shop", 255}},
      {"<-31>Shop", {"Shop", -31}},
      {"<12a>Shop", {"Shop", 0}},
      {"<1-2>Shop", {"Shop", 0}},
      {"<12345678901>Shop", {"Shop", 0}},  // more than ten characters
      {"<7>abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrst", 7}},
      // A double-byte character counts once and is never cut in half.
      {"<7>\xA4\x40\xA4\x41" + std::string(18, 'x') + "yz", {"\xA4\x40\xA4\x41" + std::string(18, 'x'), 7}},
      {"<99", {"", 99}},
  };
  for (const Case& c : cases) EXPECT_EQ(client::ParseColouredCaption(c.text), c.expected) << c.text;
}

}  // namespace
