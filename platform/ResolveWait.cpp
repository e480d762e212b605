/*
 * Runs one host lookup on a detached thread while the caller waits for it in slices of its
 * choosing. Thread and object share ownership of the state, so the last one to let go frees it.
 */
#include "platform/ResolveWait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/BlockingTcp.h"

namespace plat {

struct ResolveWait::Shared {
  std::mutex lock;
  std::condition_variable changed;
  State state = State::Working;
  std::uint32_t address = 0;
};

ResolveWait::ResolveWait(const std::string& host, Lookup lookup) : shared_(std::make_shared<Shared>()) {
  if (!lookup) lookup = ResolveIpv4;
  // The thread captures copies and the shared state, not `this`, because the object may be
  // destroyed before the lookup returns.
  std::thread([shared = shared_, host, lookup = std::move(lookup)] {
    std::uint32_t address = 0;
    const bool ok = lookup(host, address);
    const std::lock_guard<std::mutex> g(shared->lock);
    shared->address = address;
    shared->state = ok ? State::Resolved : State::Failed;
    shared->changed.notify_all();
  }).detach();
}

ResolveWait::~ResolveWait() = default;

ResolveWait::State ResolveWait::Wait(int ms, std::uint32_t& hostOrder) {
  std::unique_lock<std::mutex> g(shared_->lock);
  // The predicate covers spurious wake-ups and an answer that arrived before the wait began.
  shared_->changed.wait_for(g, std::chrono::milliseconds(ms),
                            [this] { return shared_->state != State::Working; });
  if (shared_->state == State::Resolved) hostOrder = shared_->address;
  return shared_->state;
}

}  // namespace plat
