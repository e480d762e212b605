#include "platform/Resolver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace plat {
namespace {

TEST(Resolver, DottedAddresses) {
  struct Case {
    const char* text;
    bool dotted;
  } cases[] = {{"127.0.0.1", true},  {"10.200.3.255", true}, {"256.0.0.1", false}, {"1.2.3", false},
               {"1.2.3.4.5", false}, {"localhost", false},   {"", false},          {" 1.2.3.4", false}};
  for (const auto& c : cases) EXPECT_EQ(IsDottedIPv4(c.text), c.dotted) << c.text;
}

TEST(Resolver, LocalhostResolves) {
  const auto list = ResolveIPv4("localhost", 32);
  EXPECT_NE(std::find(list.begin(), list.end(), "127.0.0.1"), list.end());
  EXPECT_TRUE(ResolveIPv4("localhost", 0).empty());
  EXPECT_TRUE(ResolveIPv4("", 32).empty());
  EXPECT_TRUE(ResolveIPv4("no-such-host.invalid", 32).empty());
}

}  // namespace
}  // namespace plat
