/*
 * Drives plat::EventLoop through its three sources of work: timers, calls posted from another
 * thread, and watched descriptors. The timer tests pass in a ManualClock, so time moves only by
 * Advance and a due timer fires in the next RunOnce(0) without real waiting. The other tests build
 * the loop without a clock and use a real thread or a pipe.
 */
#include "platform/EventLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(EventLoopTest, TimersFollowTheInjectedClock) {
  plat::ManualClock clock(1000);
  plat::EventLoop loop(&clock);
  std::vector<std::string> fired;
  const auto fast = loop.AddTimer(10, [&] { fired.push_back("fast"); });
  const auto slow = loop.AddTimer(1800000, [&] { fired.push_back("slow"); });
  const auto off = loop.AddTimer(
      10, [&] { fired.push_back("off"); }, false);

  loop.RunOnce(0);
  EXPECT_TRUE(fired.empty());
  // The clock goes from 1000 to 1009, one short of the first due time of 1010.
  clock.Advance(9);
  loop.RunOnce(0);
  EXPECT_TRUE(fired.empty());
  clock.Advance(1);
  loop.RunOnce(0);
  EXPECT_EQ(fired, std::vector<std::string>{"fast"});
  // Many missed periods fire once, not once per period.
  clock.Advance(100);
  // Now 1110: ten periods have passed since the last firing, yet the count only goes from 1 to 2.
  loop.RunOnce(0);
  EXPECT_EQ(fired.size(), 2u);

  fired.clear();
  loop.SetTimerEnabled(fast, false);
  // Now 1801110, past the slow timer's due time of 1801000. The disabled fast timer is overdue as
  // well and must stay silent.
  clock.Advance(1800000);
  loop.RunOnce(0);
  EXPECT_EQ(fired, std::vector<std::string>{"slow"});

  // Enabling re-arms from now; so does a new interval.
  fired.clear();
  // Counted from 1801110, "off" is due at 1801120 and "slow", with its new interval, at 1801160.
  // The second step reaches 1801160, where both are due in one pass, and "slow" was created first.
  loop.SetTimerEnabled(off, true);
  EXPECT_TRUE(loop.TimerEnabled(off));
  loop.SetTimerInterval(slow, 50);
  clock.Advance(10);
  loop.RunOnce(0);
  EXPECT_EQ(fired, std::vector<std::string>{"off"});
  clock.Advance(40);
  loop.RunOnce(0);
  EXPECT_EQ(fired, (std::vector<std::string>{"off", "slow", "off"}));  // same pass: creation order
}

TEST(EventLoopTest, TimerMayRemoveItselfAndOthers) {
  plat::ManualClock clock;
  plat::EventLoop loop(&clock);
  int a = 0, b = 0;
  plat::EventLoop::TimerId ta = 0, tb = 0;
  // The callback captures ta and tb by reference because neither id is known until its AddTimer
  // call has returned.
  ta = loop.AddTimer(5, [&] {
    ++a;
    loop.RemoveTimer(ta);
    // Both timers are due in the same pass, so removing tb here has to cancel a call that is
    // already pending; b stays 0.
    loop.RemoveTimer(tb);
  });
  tb = loop.AddTimer(5, [&] { ++b; });
  clock.Advance(5);
  loop.RunOnce(0);
  clock.Advance(5);
  loop.RunOnce(0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(loop.TimerEnabled(ta));
}

TEST(EventLoopTest, PostedCallsRunInOrderFromOtherThreads) {
  plat::EventLoop loop;
  std::vector<int> order;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) loop.Post([&order, i] { order.push_back(i); });
    // Quit is posted last, so with calls run in posting order Run returns only after all hundred
    // pushes.
    loop.Post([&] { loop.Quit(); });
  });
  loop.Run();  // wakes for the posts; would hang without them
  t.join();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(EventLoopTest, ReportsDescriptorReadiness) {
  plat::EventLoop loop;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  unsigned seen = 0;
  int calls = 0;
  loop.WatchFd(fds[0], plat::EventLoop::kReadable, [&](unsigned ev) {
    seen = ev;
    ++calls;
    char c;
    // Takes the byte out of the pipe; left there, it would keep the descriptor readable.
    ASSERT_EQ(read(fds[0], &c, 1), 1);
  });
  EXPECT_EQ(loop.RunOnce(0), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  loop.RunOnce(1000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, plat::EventLoop::kReadable);
  loop.UnwatchFd(fds[0]);
  ASSERT_EQ(write(fds[1], "y", 1), 1);
  loop.RunOnce(0);
  EXPECT_EQ(calls, 1);
  // The write end reports writability only when asked for it.
  int wcalls = 0;
  // An event mask of 0 registers the callback without asking for events. SetFdEvents later changes
  // the mask and keeps the callback.
  loop.WatchFd(fds[1], 0, [&](unsigned) { ++wcalls; });
  loop.RunOnce(0);
  EXPECT_EQ(wcalls, 0);
  loop.SetFdEvents(fds[1], plat::EventLoop::kWritable);
  loop.RunOnce(0);
  EXPECT_EQ(wcalls, 1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
