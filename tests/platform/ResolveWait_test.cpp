/*
 * Checks a host lookup on which the caller waits with a time limit, getting Resolved with an
 * address, Failed, or Working while there is no answer yet. Lookup functions given to the
 * constructor replace the real one, and one of them is held at a gate while its waiter is
 * destroyed.
 */
#include "platform/ResolveWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/support/Wait.h"

namespace {

using plat::ResolveWait;

TEST(ResolveWait, AnswersOfTheLookup) {
  std::uint32_t address = 0;
  ResolveWait dotted("127.0.0.1");
  EXPECT_EQ(dotted.Wait(5000, address), ResolveWait::State::Resolved);
  EXPECT_EQ(address, 0x7F000001u);
  ResolveWait failed("x", [](const std::string&, std::uint32_t&) { return false; });
  EXPECT_EQ(failed.Wait(5000, address), ResolveWait::State::Failed);
  ResolveWait named("update.example", [](const std::string& host, std::uint32_t& a) {
    a = host == "update.example" ? 0x0A000002u : 0;
    return true;
  });
  EXPECT_EQ(named.Wait(5000, address), ResolveWait::State::Resolved);
  EXPECT_EQ(address, 0x0A000002u);
}

// A resolver that hangs: the caller stops waiting when it wants, and the lookup's thread
// still ends on its own afterwards, its state outliving the waiter.
TEST(ResolveWait, CallerWalksAwayFromAHangingLookup) {
  struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    std::atomic<bool> finished{false};
  };
  // Shared with the lookup, which sets finished while still holding the lock and so may touch the
  // gate after the test has returned.
  auto gate = std::make_shared<Gate>();
  {
    ResolveWait slow("hang.example", [gate](const std::string&, std::uint32_t& a) {
      std::unique_lock<std::mutex> g(gate->lock);
      gate->cv.wait(g, [&] { return gate->open; });
      a = 1;
      gate->finished = true;
      return true;
    });
    std::uint32_t address = 0;
    EXPECT_EQ(slow.Wait(0, address), ResolveWait::State::Working);
    EXPECT_EQ(slow.Wait(20, address), ResolveWait::State::Working);
  }
  {
    // Setting the flag under the lock keeps the lookup from missing the wake-up between testing it
    // and going to sleep.
    const std::lock_guard<std::mutex> g(gate->lock);
    gate->open = true;
  }
  gate->cv.notify_all();
  EXPECT_TRUE(eontest::WaitUntil([&] { return gate->finished.load(); }));
}

}  // namespace
