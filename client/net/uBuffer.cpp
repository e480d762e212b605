/*
 * Keeps bytes in a ring and, on top of it, a queue that remembers where each packet ends. Bytes
 * enter by a copying put or by writing into a slot and committing it, and leave oldest first. The
 * packet queue stores lengths in a second ring beside the data, so both must advance together: one
 * length for each run of bytes. Nothing here locks, so callers on several threads must take turns.
 */
#include "client/net/uBuffer.h"

#include <algorithm>
#include <cstring>

namespace client {

TBuffer::TBuffer(int capacity) : capacity_(capacity > 0 ? capacity : 0) {
  // Without storage Free() is 0, so every positive length is refused before the null pointer is
  // used.
  if (capacity_ > 0) storage_ = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(capacity_));
}

bool TBuffer::Put(const std::uint8_t* data, int length) {
  if (length <= 0 || length > Free() || data == nullptr) return false;
  // The part that fits before the end of storage; the rest goes to the start. With capacity 10,
  // writePos_ 8 and length 5, 2 bytes land at 8 and 3 at 0.
  const int first = std::min(length, capacity_ - writePos_);
  std::memcpy(storage_.get() + writePos_, data, static_cast<std::size_t>(first));
  std::memcpy(storage_.get(), data + first, static_cast<std::size_t>(length - first));
  Commit(length);
  return true;
}

bool TBuffer::Peek(std::uint8_t* dest, int length) const {
  if (length <= 0 || length > count_ || dest == nullptr) return false;
  const int first = std::min(length, capacity_ - readPos_);
  std::memcpy(dest, storage_.get() + readPos_, static_cast<std::size_t>(first));
  std::memcpy(dest + first, storage_.get(), static_cast<std::size_t>(length - first));
  return true;
}

const std::uint8_t* TBuffer::PeekView(std::uint8_t* scratch, int length) const {
  // In this case scratch is not touched; it matters only when the bytes wrap.
  if (length > 0 && length <= count_ && length <= capacity_ - readPos_) return storage_.get() + readPos_;
  return Peek(scratch, length) ? scratch : nullptr;
}

std::uint8_t* TBuffer::WriteSlot(int length) {
  if (length <= 0 || length > Free() || length > capacity_ - writePos_) return nullptr;
  return storage_.get() + writePos_;
}

bool TBuffer::Get(std::uint8_t* dest, int length) { return Peek(dest, length) && Skip(length); }

bool TBuffer::Skip(int length) {
  if (length <= 0 || length > count_) return false;
  readPos_ = Advance(readPos_, length);
  count_ -= length;
  return true;
}

void TBuffer::Clear() {
  count_ = 0;
  readPos_ = 0;
  writePos_ = 0;
}

TPacketBuffer::TPacketBuffer(int capacity)
    : lengths_(std::make_unique<std::int32_t[]>(kMaxPackets)), data_(capacity) {}

bool TPacketBuffer::Push(const std::uint8_t* data, int length) {
  // The packet limit is tested first, since bytes put without a recorded length would shift every
  // later packet.
  if (count_ >= kMaxPackets || !data_.Put(data, length)) return false;
  Record(length);
  return true;
}

std::uint8_t* TPacketBuffer::WriteSlot(int length) {
  return count_ < kMaxPackets ? data_.WriteSlot(length) : nullptr;
}

void TPacketBuffer::Commit(int length) {
  // Nothing is checked here: length must be positive and no more than the WriteSlot call before it
  // was given.
  data_.Commit(length);
  Record(length);
}

void TPacketBuffer::Record(int length) {
  lengths_[writeIndex_] = length;
  writeIndex_ = (writeIndex_ + 1) % kMaxPackets;
  ++count_;
}

bool TPacketBuffer::Pop(std::span<std::uint8_t> dest, int& length) {
  if (count_ == 0) return false;
  const int n = lengths_[readIndex_];
  // Get changes nothing when it refuses, so the length stays queued with its bytes.
  if (static_cast<std::size_t>(n) > dest.size() || !data_.Get(dest.data(), n)) return false;
  length = n;
  readIndex_ = (readIndex_ + 1) % kMaxPackets;
  --count_;
  return true;
}

void TPacketBuffer::Clear() {
  count_ = 0;
  readIndex_ = 0;
  writeIndex_ = 0;
  data_.Clear();
}

}  // namespace client
