/*
 * Keeps a count of failed logins per address and turns it into a waiting time or a refusal.
 * Forgetting needs no timer: each query goes through Current, which first takes off what has
 * lapsed and erases an entry that reaches zero.
 */
#include "tools/devserver/DevLoginGuard.h"

#include <algorithm>

namespace tools::devserver {

std::uint32_t PaceDelayMs(int failures, int free, std::uint32_t baseMs, std::uint32_t maxMs) {
  if (failures <= free) return 0;
  // The cap keeps the shift within 64 bits. With a base of 200, a maximum of 5000 and none free,
  // the third failure gives 200 << 2 = 800, and the sixth gives 6400, cut to 5000.
  const int doublings = std::min(failures - free - 1, 31);
  const std::uint64_t delay = static_cast<std::uint64_t>(baseMs) << doublings;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(delay, maxMs));
}

TDevLoginGuard::Entry* TDevLoginGuard::Current(const std::string& address, std::uint64_t nowMs) {
  const auto at = entries_.find(address);
  if (at == entries_.end()) return nullptr;
  Entry& e = at->second;
  const std::uint64_t step = std::max<std::uint32_t>(limits_.addressForgetMs, 1);
  const std::uint64_t gone = nowMs > e.forgottenUpToMs ? (nowMs - e.forgottenUpToMs) / step : 0;
  if (gone >= static_cast<std::uint64_t>(e.failures)) {
    entries_.erase(at);
    return nullptr;
  }
  e.failures -= static_cast<int>(gone);
  // Moves on by whole steps only, so the remainder counts towards the next one: with a step of
  // 10000, 25000 ms forget two failures and keep 5000 ms.
  e.forgottenUpToMs += gone * step;
  return &e;
}

void TDevLoginGuard::Failed(const std::string& address, std::uint64_t nowMs) {
  Entry* e = Current(address, nowMs);
  if (!e) {
    MakeRoom();
    e = &entries_[address];
    e->forgottenUpToMs = nowMs;
  }
  ++e->failures;
  e->lastFailureMs = nowMs;
}

int TDevLoginGuard::Failures(const std::string& address, std::uint64_t nowMs) {
  const Entry* e = Current(address, nowMs);
  return e ? e->failures : 0;
}

std::uint64_t TDevLoginGuard::ReadyAtMs(const std::string& address, std::uint64_t nowMs) {
  const Entry* e = Current(address, nowMs);
  if (!e) return 0;
  return e->lastFailureMs +
         PaceDelayMs(e->failures, limits_.addressFreeFailures, limits_.loginDelayMs, limits_.loginMaxDelayMs);
}

bool TDevLoginGuard::Refused(const std::string& address, std::uint64_t nowMs) {
  return Failures(address, nowMs) >= limits_.addressRefuseFailures;
}

// Many addresses at once: the one whose last failure is oldest goes first.
void TDevLoginGuard::MakeRoom() {
  // The new entry is added after this, so the loop stops one below the limit.
  while (!entries_.empty() && entries_.size() >= std::max<std::size_t>(limits_.addressesTracked, 1)) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      return a.second.lastFailureMs < b.second.lastFailureMs;
    });
    entries_.erase(oldest);
  }
}

}  // namespace tools::devserver
