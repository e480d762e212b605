/*
 * Checks IPv4 name lookup, both the blocking kind and the one that works on other threads and
 * answers through an event loop. HeldLookup keeps a worker inside its lookup until the test opens
 * it, and AsyncResolverTest advances a manual clock and runs the loop by hand. Hanging lookups,
 * expired budgets and late answers can so be staged in a chosen order. Answers come through the
 * loop, so a test has to keep running it to see them.
 */
#include "platform/Resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace plat {
namespace {

TEST(Resolver, DottedAddresses) {
  // Dotted means exactly four numbers up to 255 and nothing else; a leading space already rules
  // the text out.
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
  // Names ending in .invalid are reserved and never resolve. Failure shows as an empty list, as do
  // an empty name and a limit of 0.
  EXPECT_TRUE(ResolveIPv4("no-such-host.invalid", 32).empty());
}

// A lookup that holds its worker until the test opens it.
struct HeldLookup {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  // Running totals over all lookups, never reset, so tests wait for the 1st, 2nd, 3rd or 4th
  // entry.
  int entered = 0, left = 0;
  std::thread::id thread;

  // The function keeps the state alive through its own shared pointer. Each copy of the function
  // adds to use_count, which WaitWorkersGone relies on.
  static AsyncResolver::Lookup Make(const std::shared_ptr<HeldLookup>& held) {
    return [held](const std::string& host, std::size_t) {
      std::unique_lock<std::mutex> lock(held->mutex);
      ++held->entered;
      held->thread = std::this_thread::get_id();
      held->cv.notify_all();
      // Waiting releases the mutex, so the test can take it to read the counts or open the lookup,
      // and several workers can be held at once.
      held->cv.wait(lock, [&] { return held->open; });
      ++held->left;
      held->cv.notify_all();
      return host == "far.example" ? std::vector<std::string>{"10.0.0.1", "10.0.0.2"}
                                   : std::vector<std::string>{};
    };
  }
  // Returns once a worker is known to be inside the lookup, not merely started.
  void WaitEntered(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return entered >= n; });
  }
  void SetOpen(bool value) {
    std::lock_guard<std::mutex> lock(mutex);
    open = value;
    // Workers and the test wait on the same condition variable for different things, so waking
    // just one could wake the wrong one.
    cv.notify_all();
  }
  void Open() { SetOpen(true); }
  void WaitLeft(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return left >= n; });
  }
};

class AsyncResolverTest : public ::testing::Test {
 protected:
  // Passes of the loop, 10 ms of the hand-driven clock each.
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      clock_.Advance(10);
      loop_.RunOnce(0);
    }
  }
  // Does not advance the clock, so no budget runs out meanwhile. The limit on passes makes a lost
  // answer fail the test instead of hanging it.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100000 && !done(); ++i) loop_.RunOnce(1);
    return done();
  }
  // The worker has let go of its copy of the lookup once the count is back to `baseline`.
  static void WaitWorkersGone(const std::shared_ptr<HeldLookup>& held, long baseline) {
    while (held.use_count() > baseline) std::this_thread::yield();
  }

  // Declared before loop_, which is built with its address and has to be destroyed first.
  ManualClock clock_{1000};
  EventLoop loop_{&clock_};
};

TEST_F(AsyncResolverTest, AnswersThroughTheLoopInRequestOrder) {
  AsyncResolver resolver(loop_);
  int calls = 0;
  AsyncResolver::Result got;
  resolver.Start({"localhost", "no-such-host.invalid"}, 32, 0, [&](const AsyncResolver::Result& r) {
    ++calls;
    got = r;
  });
  EXPECT_EQ(calls, 0);  // never from inside Start
  EXPECT_TRUE(resolver.Pending());
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(resolver.Pending());
  EXPECT_FALSE(got.timedOut);
  // One list per requested name, in the order asked. A name that fails keeps its place with an
  // empty list.
  ASSERT_EQ(got.addresses.size(), 2u);
  EXPECT_NE(std::find(got.addresses[0].begin(), got.addresses[0].end(), "127.0.0.1"), got.addresses[0].end());
  EXPECT_TRUE(got.addresses[1].empty());
}

TEST_F(AsyncResolverTest, LoopRunsWhileALookupHangs) {
  auto held = std::make_shared<HeldLookup>();
  AsyncResolver resolver(loop_, HeldLookup::Make(held));
  int ticks = 0;
  loop_.AddTimer(10, [&] { ++ticks; });
  std::vector<std::string> got;
  resolver.Start({"far.example"}, 32, 8000, [&](const AsyncResolver::Result& r) { got = r.addresses.at(0); });
  held->WaitEntered(1);
  // Read without the lock: WaitEntered has already seen the write, and there is no second lookup
  // to change it.
  EXPECT_NE(held->thread, std::this_thread::get_id());
  Run(100);
  // The timer's period equals one clock step, so 100 passes give about 100 ticks; one may fall
  // outside. A loop blocked by the lookup would not get there.
  EXPECT_GE(ticks, 99);
  EXPECT_TRUE(resolver.Pending());
  held->Open();
  ASSERT_TRUE(RunUntil([&] { return !resolver.Pending(); }));
  EXPECT_EQ(got, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(AsyncResolverTest, BudgetExpiryAnswersOnceAndDropsTheLateAnswer) {
  auto held = std::make_shared<HeldLookup>();
  AsyncResolver resolver(loop_, HeldLookup::Make(held));
  // Taken with the resolver already built, so the share of its stored lookup is included and only
  // the worker's copy comes on top.
  const long baseline = held.use_count();
  int calls = 0;
  AsyncResolver::Result got;
  resolver.Start({"far.example", "b.example"}, 32, 8000, [&](const AsyncResolver::Result& r) {
    ++calls;
    got = r;
  });
  held->WaitEntered(1);
  // 799 passes make 7990 ms, just inside the budget of 8000; the two after that reach 8010.
  Run(799);
  EXPECT_EQ(calls, 0);
  Run(2);
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(got.timedOut);
  EXPECT_EQ(got.addresses.size(), 2u);
  EXPECT_TRUE(got.addresses[0].empty());
  held->Open();
  WaitWorkersGone(held, baseline);
  Run(10);
  EXPECT_EQ(calls, 1);
}

TEST_F(AsyncResolverTest, CancelAndNewRequestsDropOlderAnswers) {
  auto held = std::make_shared<HeldLookup>();
  // Taken before the resolver exists, because here the resolver is destroyed too and its share
  // must be gone as well.
  const long baseline = held.use_count();
  {
    auto resolver = std::make_unique<AsyncResolver>(loop_, HeldLookup::Make(held));
    int first = 0, second = 0;
    resolver->Start({"far.example"}, 32, 0, [&](const AsyncResolver::Result&) { ++first; });
    held->WaitEntered(1);
    resolver->Start({"far.example"}, 32, 0, [&](const AsyncResolver::Result&) { ++second; });
    // The first lookup is still held when the second enters, so a hanging request does not block a
    // newer one.
    held->WaitEntered(2);
    held->Open();
    ASSERT_TRUE(RunUntil([&] { return second > 0; }));
    // A cancelled request that answers later, and a resolver gone before its worker ends.
    held->WaitLeft(2);
    // Closed only after both have left: a worker that woke late would find it shut again and stay
    // inside.
    held->SetOpen(false);
    resolver->Start({"far.example"}, 32, 0, [&](const AsyncResolver::Result&) { ++first; });
    held->WaitEntered(3);
    resolver->Cancel();
    EXPECT_FALSE(resolver->Pending());
    resolver->Start({"far.example"}, 32, 0, [&](const AsyncResolver::Result&) { ++first; });
    held->WaitEntered(4);
    // The resolver goes while its worker is still held. The worker then finishes alone, and its
    // answer must reach nobody.
    resolver.reset();
    held->Open();
    WaitWorkersGone(held, baseline);
    Run(10);
    // Counts three requests, none of which may answer: one replaced, one cancelled and one whose
    // resolver was destroyed.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
  }
}

}  // namespace
}  // namespace plat
