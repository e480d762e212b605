#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(AsciiCase, OnlyAsciiLettersFold) {
  struct Case {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"ABC", "abc", true},    {"Route", "rOUTE", true}, {"abc", "abd", false},
      {"abc", "abcd", false},  {"", "", true},           {"@[", "`{", false},  // neighbours of the letters
      {"\xC0", "\xE0", false},  // code-page bytes are not letters here
  };
  for (const auto& c : cases) EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiLower('z'), 'z');
  EXPECT_EQ(AsciiLower('\xC1'), '\xC1');
}

}  // namespace
}  // namespace plat
