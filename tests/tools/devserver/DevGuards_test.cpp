// The devserver's pacing of failed logins, its cap on log lines and its hashing workers.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/EventLoop.h"
#include "platform/PasswordHash.h"
#include "tools/devserver/DevHashPool.h"
#include "tools/devserver/DevLimits.h"
#include "tools/devserver/DevLogLimiter.h"
#include "tools/devserver/DevLoginGuard.h"

namespace tools::devserver {
namespace {

// The delay doubles with each failure beyond the free ones: five counted failures give 200 * 2^4 =
// 3200, and six would give 6400 but stop at the cap of 5000. With 10 free, the twelfth failure is
// the second counted one, hence 400. A count of 1000 must still give the cap without overflowing,
// and a negative count gives no delay.
TEST(PaceDelay, GrowsFromTheFirstCountedFailureUpToTheCap) {
  struct Case {
    int failures, free;
    std::uint32_t expected;
  } cases[] = {
      {0, 0, 0},   {1, 0, 200},   {2, 0, 400},   {3, 0, 800},     {5, 0, 3200}, {6, 0, 5000},  // capped
      {10, 10, 0}, {11, 10, 200}, {12, 10, 400}, {1000, 0, 5000}, {-3, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaceDelayMs(c.failures, c.free, 200, 5000), c.expected)
        << c.failures << " failures, " << c.free << " free";
  }
}

// Two failures are free, the third costs 100 ms, and the fourth costs 200 ms and brings refusal.
// One failure is forgotten per 1000 ms, counted from the first: at 999 ms there are still four, at
// 1000 three, at 3000 one and at 4000 none.
TEST(LoginGuard, AnAddressWaitsThenIsRefusedUntilItsFailuresAreForgotten) {
  TDevLimits limits;
  limits.loginDelayMs = 100;
  limits.loginMaxDelayMs = 1000;
  limits.addressFreeFailures = 2;
  limits.addressRefuseFailures = 4;
  limits.addressForgetMs = 1000;
  TDevLoginGuard guard(limits);
  const std::string a = "10.0.0.1", b = "10.0.0.2";
  std::uint64_t now = 5000;
  struct Step {
    bool fail;                 // a failure of a at this step, else only time passes
    std::uint64_t advanceMs;   // before the step
    int failures;              // a's count after it
    std::uint64_t readyDelay;  // ReadyAt - now of the last failure, for a
    bool refused;
  } steps[] = {
      {true, 0, 1, 0, false},     {true, 10, 2, 0, false},    {true, 10, 3, 100, false},
      {true, 10, 4, 200, true},   {false, 969, 4, 200, true},  // still within the first forgetting step
      {false, 1, 3, 100, false},  // one forgotten 1000 ms after the first failure
      {false, 2000, 1, 0, false}, {false, 1000, 0, 0, false},
  };
  std::uint64_t lastFailure = 0;
  for (const auto& s : steps) {
    now += s.advanceMs;
    SCOPED_TRACE(testing::Message() << "at " << now - 5000);
    if (s.fail) {
      guard.Failed(a, now);
      lastFailure = now;
    }
    EXPECT_EQ(guard.Failures(a, now), s.failures);
    EXPECT_EQ(guard.Refused(a, now), s.refused);
    const std::uint64_t ready = guard.ReadyAtMs(a, now);
    // A ready time of 0 means no wait. Otherwise the wait runs from the last failure, even after
    // forgetting has shortened it from 200 to 100 ms.
    EXPECT_EQ(ready ? ready - lastFailure : 0, s.readyDelay);
    EXPECT_EQ(guard.Failures(b, now), 0) << "another address is not touched";
  }
  // The entry goes once its last failure is forgotten, and asking about b, which never failed, did
  // not create one.
  EXPECT_EQ(guard.Tracked(), 0u) << "a clean address is not kept";
}

TEST(LoginGuard, TracksABoundedNumberOfAddresses) {
  TDevLimits limits;
  limits.addressesTracked = 3;
  TDevLoginGuard guard(limits);
  // The times rise from 100 to 109, so the last three addresses are also the most recent failures.
  for (int i = 0; i < 10; ++i) guard.Failed("10.0.0." + std::to_string(i), 100 + i);
  EXPECT_EQ(guard.Tracked(), 3u);
  // The latest ones are the ones kept.
  for (int i = 7; i < 10; ++i) EXPECT_EQ(guard.Failures("10.0.0." + std::to_string(i), 110), 1) << i;
  EXPECT_EQ(guard.Failures("10.0.0.0", 110), 0);
}

// Two lines pass per 1000 ms window. The lines at 20 and 999 are dropped; the one at 1000 opens a
// new window, reports those 2 and uses up one of its two places, so 1001 passes and 1002 does not.
TEST(LogLimiter, LetsAFewLinesThroughPerWindowAndCountsTheRest) {
  TDevLogLimiter limiter(2, 1000);
  struct Step {
    std::uint64_t at;
    const char* expected;  // null: left out
  } steps[] = {
      {0, "a"},
      {10, "a"},
      {20, nullptr},
      {999, nullptr},
      {1000, "(2 connection lines left out) a"},
      {1001, "a"},
      {1002, nullptr},
      {5000, "(1 connection lines left out) a"},
      {5001, "a"},
  };
  for (const auto& s : steps) {
    const auto got = limiter.Admit("a", s.at);
    if (s.expected) {
      ASSERT_TRUE(got) << s.at;
      EXPECT_EQ(*got, s.expected) << s.at;
    } else {
      EXPECT_FALSE(got) << s.at;
    }
  }
  // Reporting does not reset this total: 2 + 1 = 3.
  EXPECT_EQ(limiter.Suppressed(), 3u);
}

TEST(HashPool, ChecksOnWorkersAndAnswersOnTheLoopThread) {
  plat::EventLoop loop;
  const std::string record = *plat::MakePasswordRecord("right", 1000);
  struct Case {
    const char* password;
    std::string record;
    bool matches;
  } cases[] = {{"right", record, true},
               {"wrong", record, false},
               {"right", "not a record", false},
               {"", record, false}};
  // -1 stands for no answer yet; afterwards a case must get the same answer in all 20 rounds.
  std::vector<int> answers(std::size(cases), -1);
  int done = 0;
  const auto loopThread = std::this_thread::get_id();
  {
    TDevHashPool pool(loop, 2);
    for (int round = 0; round < 20; ++round) {
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index is captured by value because the callback runs after the loop has moved on.
        // Callbacks arrive inside RunOnce on this thread, so answers and done need no lock.
        pool.Check(cases[i].password, cases[i].record, [&, i](bool matches) {
          EXPECT_EQ(std::this_thread::get_id(), loopThread);
          EXPECT_TRUE(answers[i] == -1 || answers[i] == matches);
          answers[i] = matches;
          ++done;
        });
      }
    }
    while (done < 20 * static_cast<int>(std::size(cases))) loop.RunOnce(100);
    EXPECT_EQ(pool.Started(), 80u);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(answers[i], cases[i].matches) << cases[i].password;
}

TEST(HashPool, ALongCheckDoesNotHoldUpTheLoop) {
  plat::EventLoop loop;
  // A record far costlier than the accounts' own; the loop keeps serving while it runs.
  const std::string heavy = *plat::MakePasswordRecord("pw", 1000);
  std::string slow = heavy;
  // Raising the iteration count in the record's text makes the check slow. The stored hash no
  // longer belongs to that count, but the result is ignored here and just the cost matters.
  slow.replace(slow.find("$1000$"), 6, "$1000000$");
  TDevHashPool pool(loop, 1);
  bool answered = false;
  pool.Check("pw", slow, [&](bool) { answered = true; });
  int passes = 0;
  // Posted after the check was queued, yet it must run first; had the check run on the loop
  // thread, answered would already be true.
  loop.Post([&] { ++passes; });
  while (passes == 0) loop.RunOnce(100);
  EXPECT_FALSE(answered) << "the loop ran the check itself";
  while (!answered) loop.RunOnce(100);
}

TEST(HashPool, ChecksNotStartedAreDroppedOnDestruction) {
  plat::EventLoop loop;
  std::string slow = *plat::MakePasswordRecord("pw", 1000);
  slow.replace(slow.find("$1000$"), 6, "$200000$");
  int answers = 0;
  std::uint64_t started = 0;
  {
    // One worker and 50 slow checks mean that nearly all are still waiting when the pool is
    // destroyed at the end of the block.
    TDevHashPool pool(loop, 1);
    for (int i = 0; i < 50; ++i) pool.Check("pw", slow, [&](bool) { ++answers; });
    started = pool.Started();
  }
  // What a worker finished before it stopped arrives; nothing else does.
  for (int i = 0; i < 5; ++i) loop.RunOnce(0);
  EXPECT_LT(answers, 50);
  // The worker may take up one more check between the reading of started and the pool's end, hence
  // the + 1.
  EXPECT_LE(static_cast<std::uint64_t>(answers), started + 1);
}

}  // namespace
}  // namespace tools::devserver
