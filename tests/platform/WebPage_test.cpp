/*
 * Checks that only http and https addresses, in either letter case and without spaces or line
 * breaks, count as web addresses.
 */
#include "platform/WebPage.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPageTest, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://example.org/", true},
      {"https://example.org/a?b=c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://a b", false},
      {"https://x/\n--flag", false},
      {"", false},
      {"HTTP://Upper.example/", true},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsWebAddress(c.url), c.web) << c.url;
  // The opener must refuse what the check refuses and say so.
  EXPECT_FALSE(plat::OpenWebPage("file:///etc/passwd"));
}

}  // namespace
