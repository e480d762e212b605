// Waiting on conditions instead of sleeping a guessed time.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace eontest {

// True as soon as `done` holds; false when it still does not after `timeout` of real time.
// For "this must not happen" checks, wait for the wrong thing over a short window and expect false.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Drives an event loop on a hand-moved clock: each step moves the clock and lets the loop (and
// loopback traffic between its sockets) run a few passes.
class LoopStepper {
 public:
  LoopStepper(plat::ManualClock& clock, plat::EventLoop& loop, std::uint64_t stepMs = 10, int passes = 3)
      : clock_(clock), loop_(loop), stepMs_(stepMs), passes_(passes) {}

  // At least `ms` of clock time, in whole steps.
  void RunFor(std::uint64_t ms);
  // Steps until `done` holds, checking before each step; false when `maxMs` of clock time
  // went by without it.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs);

 private:
  plat::ManualClock& clock_;
  plat::EventLoop& loop_;
  std::uint64_t stepMs_;
  int passes_;
};

}  // namespace eontest
