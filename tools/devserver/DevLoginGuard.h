// Failed logins per caller address, over all of its connections: an address that keeps
// failing waits longer and longer before each check, and is then refused outright until its
// failures are forgotten, one per interval.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "tools/devserver/DevLimits.h"

namespace tools::devserver {

class TDevLoginGuard {
 public:
  explicit TDevLoginGuard(const TDevLimits& limits) : limits_(limits) {}

  void Failed(const std::string& address, std::uint64_t nowMs);
  // The failures the address still has against it.
  int Failures(const std::string& address, std::uint64_t nowMs);
  // No login check of the address starts before this time.
  std::uint64_t ReadyAtMs(const std::string& address, std::uint64_t nowMs);
  bool Refused(const std::string& address, std::uint64_t nowMs);
  std::size_t Tracked() const { return entries_.size(); }

 private:
  struct Entry {
    int failures = 0;
    std::uint64_t lastFailureMs = 0;
    std::uint64_t forgottenUpToMs = 0;  // failures are forgotten from here on
  };
  // The address's entry with what has been forgotten by now taken off; null when it is clean.
  Entry* Current(const std::string& address, std::uint64_t nowMs);
  void MakeRoom();

  const TDevLimits& limits_;
  std::map<std::string, Entry> entries_;
};

}  // namespace tools::devserver
