// Fixed-size byte ring and whole-packet queue of the wire endpoints. Both are allocated once
// at creation; nothing in their use allocates.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

namespace client {

class TBuffer {
 public:
  // A capacity of 0 or less gives a ring without storage that refuses every write.
  explicit TBuffer(int capacity);

  // Each refuses (false, nothing changed) when length is 0 or less, above the free space
  // (Put) or above the bytes held (Peek, Get, Skip).
  bool Put(const std::uint8_t* data, int length);
  bool Peek(std::uint8_t* dest, int length) const;
  bool Get(std::uint8_t* dest, int length);
  bool Skip(int length);
  void Clear();

  // The oldest length bytes where they lie when they are in one piece, else copied into
  // scratch (which must hold length bytes); null when Peek would refuse. Saves the copy
  // whenever the bytes do not wrap. The view lasts until the ring is next changed.
  const std::uint8_t* PeekView(std::uint8_t* scratch, int length) const;
  // Room for length bytes at the write position when they fit and lie in one piece, else
  // null; Commit(length) then adds what was written there. Lets a producer fill the ring
  // in place instead of copying from a stack buffer.
  std::uint8_t* WriteSlot(int length);
  void Commit(int length) {
    writePos_ = Advance(writePos_, length);
    count_ += length;
  }

  int Capacity() const { return capacity_; }
  int Count() const { return count_; }
  int Free() const { return capacity_ - count_; }

 private:
  // Positions move by at most the capacity, so one subtraction wraps them (no division).
  int Advance(int pos, int length) const {
    pos += length;
    return pos >= capacity_ ? pos - capacity_ : pos;
  }

  int capacity_;
  int count_ = 0;
  int readPos_ = 0;
  int writePos_ = 0;
  std::unique_ptr<std::uint8_t[]> storage_;
};

class TPacketBuffer {
 public:
  static constexpr int kMaxPackets = 8192;

  explicit TPacketBuffer(int capacity);

  // Refused when kMaxPackets are queued, length is 0 or less, or the ring lacks room.
  bool Push(const std::uint8_t* data, int length);
  // Takes the oldest packet into dest and its length into length. Refused (the packet
  // stays queued) when the queue is empty or dest is smaller than the packet.
  bool Pop(std::span<std::uint8_t> dest, int& length);
  // Room for a packet of up to length bytes in one piece, or null when a push of that many
  // would be refused or would wrap; Commit(n) then queues the first n bytes written there.
  // Lets a decoder write its output in place.
  std::uint8_t* WriteSlot(int length);
  void Commit(int length);
  int Count() const { return count_; }
  void Clear();

 private:
  void Record(int length);

  int count_ = 0;
  int readIndex_ = 0;
  int writeIndex_ = 0;
  std::unique_ptr<std::int32_t[]> lengths_;
  TBuffer data_;
};

}  // namespace client
