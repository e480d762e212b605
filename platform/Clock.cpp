/*
 * Reads steady and wall-clock time and runs the thread behind TickCounter. Start launches Run,
 * which sleeps on wake_ until the next deadline and calls Advance at each one; Stop sets stop_,
 * wakes the thread and joins it. mutex_ guards stop_ and thread_, while the count is atomic and
 * read without it.
 */
#include "platform/Clock.h"

namespace plat {

std::uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t TickCountMs() { return static_cast<std::uint32_t>(MonotonicMs()); }

std::string FormatLocalDateTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}

std::string LocalDateTimeText() { return FormatLocalDateTime(std::time(nullptr)); }

bool TickCounter::Start(std::chrono::milliseconds period) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.joinable()) return false;
  stop_ = false;
  try {
    thread_ = std::thread([this, period] { Run(period); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void TickCounter::Stop() {
  // The thread is moved out under the lock but joined after it is released: Run must retake mutex_
  // to see stop_, so joining with it held would deadlock.
  std::thread t;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    t = std::move(thread_);
  }
  wake_.notify_all();
  if (t.joinable()) t.join();
}

bool TickCounter::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.joinable();
}

void TickCounter::Run(std::chrono::milliseconds period) {
  using clock = std::chrono::steady_clock;
  auto next = clock::now() + period;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_until(lock, next, [this] { return stop_; })) {
    Advance();
    // Stepping from the old deadline, not from now, keeps small wake-up delays from adding up.
    next += period;
    // After a long stall (suspend, debugger) resume from now instead of racing to catch up.
    const auto now = clock::now();
    if (now > next + 10 * period) next = now + period;
  }
}

TickCounter& ProcessTick() {
  static TickCounter tick;
  return tick;
}

}  // namespace plat
