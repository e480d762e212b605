#include "portalauth/SendBuffer.h"

#include <algorithm>

namespace portalauth {

bool TSendBuffer::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > capacity_ - Size()) return false;
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return true;
}

std::span<const std::uint8_t> TSendBuffer::Pending() const {
  return std::span<const std::uint8_t>(bytes_).subspan(start_);
}

void TSendBuffer::Consume(std::size_t count) {
  start_ += std::min(count, Size());
  if (start_ == bytes_.size()) return Clear();
  if (start_ > bytes_.size() / 2) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
}

void TSendBuffer::Clear() {
  bytes_.clear();
  start_ = 0;
}

}  // namespace portalauth
