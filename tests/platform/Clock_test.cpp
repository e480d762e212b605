#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/support/Wait.h"

namespace {

TEST(ClockTest, MonotonicNeverGoesBack) {
  std::uint64_t last = plat::MonotonicMs();
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t now = plat::MonotonicMs();
    ASSERT_GE(now, last);
    last = now;
  }
  const std::uint32_t before = static_cast<std::uint32_t>(plat::MonotonicMs());
  EXPECT_LE(plat::TickCountMs() - before, 5u);
}

TEST(ClockTest, DateTimeTextIsTheShortForm) {
  EXPECT_TRUE(
      std::regex_match(plat::LocalDateTimeText(), std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})")));
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 0;
  tm.tm_mday = 2;
  tm.tm_hour = 3;
  tm.tm_min = 4;
  tm.tm_sec = 5;
  tm.tm_isdst = -1;
  EXPECT_EQ(plat::FormatLocalDateTime(std::mktime(&tm)), "2026/01/02 03:04:05");
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  plat::ManualClock clock(100);
  EXPECT_EQ(clock.NowMs(), 100u);
  clock.Advance(1800000);
  EXPECT_EQ(clock.NowMs(), 1800100u);
  clock.Set(5);
  EXPECT_EQ(clock.NowMs(), 5u);
}

TEST(TickCounterTest, AdvanceAddsStepAndWraps) {
  plat::TickCounter tick;
  tick.Advance(3);
  EXPECT_EQ(tick.Value(), 3u);
  tick.SetStep(0x80000000u);
  tick.Advance(2);
  EXPECT_EQ(tick.Value(), 3u);  // 32-bit wrap
}

TEST(TickCounterTest, ThreadAdvancesUntilStopped) {
  plat::TickCounter tick;
  ASSERT_TRUE(tick.Start(std::chrono::milliseconds(1)));
  EXPECT_FALSE(tick.Start());
  EXPECT_TRUE(tick.Running());
  EXPECT_TRUE(eontest::WaitUntil([&] { return tick.Value() >= 5; }));
  tick.Stop();
  EXPECT_FALSE(tick.Running());
  const std::uint32_t stopped = tick.Value();
  EXPECT_FALSE(eontest::WaitUntil([&] { return tick.Value() != stopped; }, std::chrono::milliseconds(20)));
  ASSERT_TRUE(tick.Start(std::chrono::milliseconds(1)));  // restartable
}

}  // namespace
