// Time sources: monotonic milliseconds, the 32-bit system tick count, local date-time text,
// an injectable clock for code with long time-outs, and the 10 ms tick counter thread.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

// Milliseconds since an arbitrary fixed point; never goes back.
std::uint64_t MonotonicMs();
// The same clock cut to 32 bits, as a system tick count that wraps after 49.7 days.
std::uint32_t TickCountMs();

// Local date and time in the short form used by logs and captions: "2026/12/22 08:05:09".
std::string LocalDateTimeText();
std::string FormatLocalDateTime(std::time_t t);

// A source of milliseconds that tests can replace.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::uint64_t NowMs() const override { return MonotonicMs(); }
};

// A clock that moves only when told to; safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t startMs = 0) : now_(startMs) {}
  std::uint64_t NowMs() const override { return now_.load(std::memory_order_relaxed); }
  void Set(std::uint64_t ms) { now_.store(ms, std::memory_order_relaxed); }
  void Advance(std::uint64_t ms) { now_.fetch_add(ms, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> now_;
};

// A 32-bit counter that a background thread advances by its step once per period. Readers
// on any thread take the value without a lock. Tests drive it with Advance and never Start it.
class TickCounter {
 public:
  TickCounter() = default;
  ~TickCounter() { Stop(); }
  TickCounter(const TickCounter&) = delete;
  TickCounter& operator=(const TickCounter&) = delete;

  std::uint32_t Value() const { return value_.load(std::memory_order_relaxed); }
  std::uint32_t Step() const { return step_.load(std::memory_order_relaxed); }
  void SetStep(std::uint32_t step) { step_.store(step, std::memory_order_relaxed); }
  // What `periods` expiries of the timer would do.
  void Advance(std::uint32_t periods = 1) { value_.fetch_add(Step() * periods, std::memory_order_relaxed); }

  // False when already running or the thread cannot start.
  bool Start(std::chrono::milliseconds period = std::chrono::milliseconds(10));
  void Stop();
  bool Running() const;

 private:
  void Run(std::chrono::milliseconds period);

  std::atomic<std::uint32_t> value_{0};
  std::atomic<std::uint32_t> step_{1};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// The process's game tick: hundredths of a second once started with the 10 ms period.
TickCounter& ProcessTick();

}  // namespace plat
