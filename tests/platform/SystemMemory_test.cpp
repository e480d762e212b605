/*
 * Checks that the kB figure becomes bytes, and that the live query gives more than zero.
 */
#include "platform/SystemMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemMemory, ParsesMemAvailable) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> bytes;
  };
  // 14648 kB gives 14999552 bytes. Zero is a real answer, unlike nullopt, which covers a missing
  // line, number or kB unit and a number too large for 64 bits.
  const Case cases[] = {
      {"MemTotal:       16318440 kB\nMemFree:  100 kB\nMemAvailable:   14648 kB\n", 14648u * 1024},
      {"MemAvailable: 0 kB", 0u},
      {"MemTotal: 5 kB\n", std::nullopt},
      {"MemAvailable: kB\n", std::nullopt},
      {"MemAvailable: 12 MB\n", std::nullopt},
      {"MemAvailable: 99999999999999999999999 kB\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ParseMemAvailable(c.text), c.bytes) << c.text;
}

TEST(SystemMemory, ReportsSomethingOnThisMachine) { EXPECT_GT(plat::AvailablePhysicalMemory(), 0u); }

}  // namespace
