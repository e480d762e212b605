/*
 * Drives descriptor callbacks, timers and posted calls from a single poll. Each pass derives its
 * wait from the posted queue and the nearest due time, polls, then runs descriptors, timers and
 * posted calls in that order. An eventfd ends the poll early when a call is posted or the loop is
 * told to quit. Only the posted queue is locked, so timers and watches must be changed on the loop
 * thread.
 */
#include "platform/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace plat {

// systemClock_ is declared after clock_ and not yet constructed here, so only its address may be
// taken.
EventLoop::EventLoop(const Clock* clock) : clock_(clock ? clock : &systemClock_) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

EventLoop::TimerId EventLoop::AddTimer(std::uint32_t intervalMs, std::function<void()> fn, bool enabled) {
  const TimerId id = nextTimer_++;
  timers_[id] = Timer{intervalMs, std::make_shared<std::function<void()>>(std::move(fn)), enabled,
                      NowMs() + intervalMs};
  return id;
}

void EventLoop::SetTimerEnabled(TimerId id, bool enabled) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (enabled) it->second.due = NowMs() + it->second.interval;
  it->second.enabled = enabled;
}

void EventLoop::SetTimerInterval(TimerId id, std::uint32_t intervalMs) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.interval = intervalMs;
  it->second.due = NowMs() + intervalMs;
}

bool EventLoop::TimerEnabled(TimerId id) const {
  const auto it = timers_.find(id);
  return it != timers_.end() && it->second.enabled;
}

void EventLoop::RemoveTimer(TimerId id) { timers_.erase(id); }

void EventLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
  }
  // Waking after queueing closes the gap between WaitMs and poll: the eventfd stays readable, so a
  // poll that starts later returns at once.
  Wake();
}

void EventLoop::Wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void EventLoop::WatchFd(int fd, unsigned events, FdCallback fn) {
  watches_[fd] = Watch{events, std::make_shared<FdCallback>(std::move(fn))};
}

void EventLoop::SetFdEvents(int fd, unsigned events) {
  const auto it = watches_.find(fd);
  if (it != watches_.end()) it->second.events = events;
}

void EventLoop::UnwatchFd(int fd) { watches_.erase(fd); }

int EventLoop::WaitMs(int timeoutMs) const {
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    if (!posted_.empty()) return 0;
  }
  std::int64_t wait = timeoutMs < 0 ? INT_MAX : timeoutMs;
  const std::uint64_t now = NowMs();
  for (const auto& [id, t] : timers_) {
    // An interval of 0 never fires, here and in RunTimers; otherwise such a timer would keep the
    // loop spinning.
    if (!t.enabled || t.interval == 0) continue;
    // With now 1000, a timer due at 1250 cuts a 1000 ms wait to 250; an overdue one makes it 0.
    wait = std::min<std::int64_t>(wait, t.due > now ? static_cast<std::int64_t>(t.due - now) : 0);
  }
  return static_cast<int>(wait);
}

int EventLoop::RunFds(int waitMs) {
  std::vector<pollfd> fds;
  fds.reserve(watches_.size() + 1);
  fds.push_back(pollfd{wakeFd_, POLLIN, 0});
  for (const auto& [fd, w] : watches_) {
    short ev = 0;
    if (w.events & kReadable) ev |= POLLIN;
    if (w.events & kWritable) ev |= POLLOUT;
    fds.push_back(pollfd{fd, ev, 0});
  }
  const int n = ::poll(fds.data(), fds.size(), waitMs);
  // A timeout or a failed poll, such as one interrupted by a signal, still lets RunOnce go on to
  // timers and posted calls.
  if (n <= 0) return 0;
  if (fds[0].revents & POLLIN) {
    std::uint64_t drained;
    // The descriptor is non-blocking, so the loop ends once the counter is empty; left undrained,
    // it would end every later poll immediately.
    while (::read(wakeFd_, &drained, sizeof drained) > 0) {
    }
  }
  int ran = 0;
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    // An earlier callback may have dropped or replaced this watch.
    const auto it = watches_.find(fds[i].fd);
    if (it == watches_.end()) continue;
    unsigned ev = 0;
    if (fds[i].revents & POLLIN) ev |= kReadable;
    if (fds[i].revents & POLLOUT) ev |= kWritable;
    if (fds[i].revents & POLLHUP) ev |= kHangUp;
    if (fds[i].revents & (POLLERR | POLLNVAL)) ev |= kError;
    // Uses the mask as it is now, since an earlier callback in this pass may have changed it
    // through SetFdEvents.
    ev &= it->second.events | kHangUp | kError;
    if (!ev) continue;
    const auto fn = it->second.fn;  // keeps the callback alive if it unwatches itself
    (*fn)(ev);
    ++ran;
  }
  return ran;
}

int EventLoop::RunTimers() {
  // Callbacks may add or remove timers, so the pass walks a copy of the ids and looks each one up
  // again.
  std::vector<TimerId> ids;
  ids.reserve(timers_.size());
  for (const auto& [id, t] : timers_) ids.push_back(id);
  int ran = 0;
  for (const TimerId id : ids) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    Timer& t = it->second;
    const std::uint64_t now = NowMs();
    if (!t.enabled || t.interval == 0 || t.due > now) continue;
    // Re-armed before the call, so changes the callback makes to its own timer stand. With
    // interval 100, due 1000 and now 1350, the next is 1450.
    t.due = now + t.interval;
    const auto fn = t.fn;
    (*fn)();
    ++ran;
  }
  return ran;
}

int EventLoop::RunPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Run outside the lock, a call may itself Post without deadlock; what it posts waits for the
    // next pass.
    calls.swap(posted_);
  }
  for (auto& c : calls) c();
  return static_cast<int>(calls.size());
}

int EventLoop::RunOnce(int timeoutMs) {
  int ran = RunFds(WaitMs(timeoutMs));
  ran += RunTimers();
  ran += RunPosted();
  return ran;
}

void EventLoop::Run() {
  quit_ = false;
  while (!quit_) RunOnce(1000);
}

void EventLoop::Quit() {
  quit_ = true;
  Wake();
}

}  // namespace plat
