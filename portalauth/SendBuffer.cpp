/*
 * Keeps queued bytes in a circular vector: Append writes behind the waiting bytes, Pending shows
 * the front run and Consume moves the front on, so a wrapped queue takes two rounds of both to
 * drain.
 */
#include "portalauth/SendBuffer.h"

#include <algorithm>

namespace portalauth {

bool TSendBuffer::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > Capacity() - size_) return false;
  if (bytes.empty()) return true;
  const std::size_t end = (start_ + size_) % Capacity();
  const std::size_t first = std::min(bytes.size(), Capacity() - end);
  std::copy_n(bytes.begin(), first, ring_.begin() + static_cast<std::ptrdiff_t>(end));
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), ring_.begin());
  size_ += bytes.size();
  return true;
}

std::span<const std::uint8_t> TSendBuffer::Pending() const {
  return std::span<const std::uint8_t>(ring_).subspan(start_, std::min(size_, Capacity() - start_));
}

void TSendBuffer::Consume(std::size_t count) {
  count = std::min(count, size_);
  size_ -= count;
  // Restarting at 0 once empty lets the next Append lie in one piece.
  start_ = size_ == 0 ? 0 : (start_ + count) % Capacity();
}

void TSendBuffer::Clear() {
  start_ = 0;
  size_ = 0;
}

}  // namespace portalauth
