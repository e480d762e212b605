// Bytes waiting for the billing socket to take them. Bounded: a peer that stops reading must
// not make the host hold an ever-growing backlog. Sent bytes are skipped by an offset and the
// buffer is compacted only once the skipped part is the larger half, so sending stays linear.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace portalauth {

class TSendBuffer {
 public:
  explicit TSendBuffer(std::size_t capacity) : capacity_(capacity) {}

  // False, appending nothing, when the bytes would not fit beside what is still waiting.
  bool Append(std::span<const std::uint8_t> bytes);
  std::span<const std::uint8_t> Pending() const;
  // Drops the first `count` waiting bytes (the socket took them).
  void Consume(std::size_t count);
  void Clear();
  std::size_t Size() const { return bytes_.size() - start_; }
  bool Empty() const { return Size() == 0; }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::vector<std::uint8_t> bytes_;
  std::size_t start_ = 0;
};

}  // namespace portalauth
