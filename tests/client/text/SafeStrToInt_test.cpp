/*
 * Checks that only an optional minus sign followed by decimal digits is converted, and that any
 * other text tried here gives 0.
 */
#include "client/text/SafeStrToInt.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeStrToIntTest, AcceptsPlainDecimalOnly) {
  struct Case {
    const char* text;
    // Refusal and a real zero look the same to the caller. The accepted range is narrower than 32
    // bits: 2099999999 is read, but 2100000000 and 2147483647 give 0.
    std::int32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-5", -5},
      {"007", 7},
      {"1999999999", 1999999999},
      {"2099999999", 2099999999},
      {"-999999999", -999999999},
      {"2147483647", 0},
      {"", 0},
      {"12a", 0},
      {"-", 0},
      {"1-2", 0},
      {"--1", 0},
      {" 1", 0},
      {"+1", 0},
      {"2100000000", 0},
      {"9999999999", 0},
      {"12345678901", 0},
      {"3000000000", 0},  // passes the digit-pattern check but does not fit 32 bits
      {"2147483648", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(client::SafeStrToInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
