// What one devserver lets its callers take: connections, idle time, login attempts, memory
// kept for the tests and log lines. The defaults suit a server on a developer's machine.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tools::devserver {

struct TDevLimits {
  int maxConnections = 256;
  int maxPerAddress = 32;
  // Closes a connection that has not been given the gate proof this long after it came.
  std::uint32_t handshakeTimeoutMs = 60'000;
  // Closes a connection that has sent nothing for this long.
  std::uint32_t idleTimeoutMs = 30 * 60'000;

  // Passwords are hashed on this many threads, never on the loop's.
  int hashWorkers = 2;
  // A connection waits loginDelayMs after its first failed login, twice that after the second,
  // and so on up to loginMaxDelayMs; it is closed at its loginFailuresPerConnection-th failure.
  std::uint32_t loginDelayMs = 200;
  std::uint32_t loginMaxDelayMs = 5'000;
  int loginFailuresPerConnection = 5;
  // Logins sent while one is still being checked or waited out replace the waiting one; this
  // many such replacements close the connection.
  int loginsAheadPerConnection = 8;
  // An address's failures over all its connections: beyond the free ones its logins wait as a
  // connection's do (growing, same bounds); from addressRefuseFailures on its new connections
  // are refused. One failure is forgotten every addressForgetMs.
  int addressFreeFailures = 10;
  int addressRefuseFailures = 50;
  std::uint32_t addressForgetMs = 10'000;
  std::size_t addressesTracked = 4096;

  // Records kept for the tests: the latest connections, and each one's first message codes.
  std::size_t keptConnections = 64;
  std::size_t keptCodes = 64;

  // Lines about single connections and attempts: at most this many per window.
  int attemptLinesPerWindow = 30;
  std::uint32_t attemptLineWindowMs = 10'000;
};

// The wait after `failures` failed logins, the first `free` of them costing nothing.
std::uint32_t PaceDelayMs(int failures, int free, std::uint32_t baseMs, std::uint32_t maxMs);

}  // namespace tools::devserver
