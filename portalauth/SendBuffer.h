// Bytes waiting for the billing socket to take them, in a ring of fixed size. Bounded: a peer
// that stops reading must not make the host hold an ever-growing backlog; and sent bytes only
// move the ring's start, so nothing is copied twice however the socket takes them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace portalauth {

class TSendBuffer {
 public:
  explicit TSendBuffer(std::size_t capacity) : ring_(capacity) {}

  // False, appending nothing, when the bytes would not fit beside what is still waiting.
  bool Append(std::span<const std::uint8_t> bytes);
  // The oldest waiting bytes that lie in one piece (all of them unless they wrap round the ring).
  std::span<const std::uint8_t> Pending() const;
  // Drops the first `count` waiting bytes (the socket took them).
  void Consume(std::size_t count);
  void Clear();
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::size_t Capacity() const { return ring_.size(); }

 private:
  std::vector<std::uint8_t> ring_;
  std::size_t start_ = 0;
  std::size_t size_ = 0;
};

}  // namespace portalauth
