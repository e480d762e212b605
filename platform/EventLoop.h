// The main-thread event loop: interval timers, calls posted from any thread, and file
// descriptor readiness. Every callback runs on the thread that calls Run/RunOnce.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Clock.h"

namespace plat {

class EventLoop {
 public:
  using TimerId = std::uint64_t;
  enum : unsigned { kReadable = 1, kWritable = 2, kHangUp = 4, kError = 8 };
  using FdCallback = std::function<void(unsigned events)>;

  // Timers read `clock` (not owned; the system clock when null), so a test can drive them.
  explicit EventLoop(const Clock* clock = nullptr);
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  std::uint64_t NowMs() const { return clock_->NowMs(); }

  // A timer fires every interval while enabled, at most once per loop pass (late expiries
  // do not pile up). Enabling, or changing the interval, re-arms it from now.
  TimerId AddTimer(std::uint32_t intervalMs, std::function<void()> fn, bool enabled = true);
  void SetTimerEnabled(TimerId id, bool enabled);
  void SetTimerInterval(TimerId id, std::uint32_t intervalMs);
  bool TimerEnabled(TimerId id) const;
  void RemoveTimer(TimerId id);

  // Thread-safe; the call runs on the loop thread during a later pass, in posting order.
  void Post(std::function<void()> fn);

  // One watch per descriptor; `events` is a mask of kReadable and kWritable. Hang-ups and
  // errors are always reported.
  void WatchFd(int fd, unsigned events, FdCallback fn);
  void SetFdEvents(int fd, unsigned events);
  void UnwatchFd(int fd);

  // One pass: waits at most timeoutMs (less when a timer is due sooner; 0 polls), then runs
  // ready descriptors, due timers and posted calls. Returns the number of callbacks run.
  int RunOnce(int timeoutMs);
  // Passes until Quit (which may be called from a callback or, through Post, another thread).
  void Run();
  void Quit();
  bool QuitRequested() const { return quit_; }

 private:
  struct Timer {
    std::uint32_t interval;
    std::shared_ptr<std::function<void()>> fn;
    bool enabled;
    std::uint64_t due;
  };
  struct Watch {
    unsigned events;
    std::shared_ptr<FdCallback> fn;
  };

  int WaitMs(int timeoutMs) const;
  int RunFds(int waitMs);
  int RunTimers();
  int RunPosted();
  void Wake();

  const Clock* clock_;
  SystemClock systemClock_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  std::map<int, Watch> watches_;
  mutable std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  int wakeFd_ = -1;
  std::atomic<bool> quit_{false};
};

}  // namespace plat
