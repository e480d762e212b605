/*
 * Polls a condition against real time in WaitUntil, or against a manual clock that LoopStepper
 * advances while running the event loop.
 */
#include "tests/support/Wait.h"

#include <thread>

namespace eontest {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // One last check, in case the condition came true after the loop tested it.
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void LoopStepper::RunFor(std::uint64_t ms) {
  // Rounds up to whole steps: 25 ms with a step of 10 advances the clock by 30.
  for (std::uint64_t t = 0; t < ms; t += stepMs_) {
    clock_.Advance(stepMs_);
    for (int i = 0; i < passes_; ++i) loop_.RunOnce(1);
  }
}

bool LoopStepper::RunUntil(const std::function<bool()>& done, std::uint64_t maxMs) {
  for (std::uint64_t t = 0; t < maxMs; t += stepMs_) {
    if (done()) return true;
    RunFor(stepMs_);
  }
  return done();
}

}  // namespace eontest
