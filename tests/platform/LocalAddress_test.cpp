/*
 * Checks that the address the host reports for itself is four dotted decimal numbers, each at most
 * 255.
 */
#include "platform/LocalAddress.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(LocalAddress, IsDottedIpv4) {
  const std::string a = plat::LocalHostAddress();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(a, m, std::regex(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))"))) << a;
  for (int i = 1; i <= 4; ++i) EXPECT_LE(std::stoi(m[i].str()), 255) << a;
}

}  // namespace
