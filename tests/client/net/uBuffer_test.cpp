/*
 * Checks a fixed-size byte ring and the packet queue that keeps whole packets in such a ring.
 * Bytes go in either by copy or by writing into a slot and committing it, and come out in the same
 * order, also when they lie across the end of storage. Requests that do not fit are refused whole,
 * and the tests check that what was held before is still there. The queue has two separate limits,
 * the bytes in its ring and the number of packets, and each is reached on its own.
 */
#include "client/net/uBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TBufferTest, RefusesWhatDoesNotFit) {
  client::TBuffer ring(8);
  const Bytes five = {1, 2, 3, 4, 5};
  std::uint8_t out[16] = {};
  EXPECT_FALSE(ring.Put(five.data(), 0));
  EXPECT_FALSE(ring.Put(five.data(), -1));
  ASSERT_TRUE(ring.Put(five.data(), 5));
  EXPECT_FALSE(ring.Put(five.data(), 4));  // only 3 free
  EXPECT_EQ(ring.Count(), 5);
  EXPECT_FALSE(ring.Peek(out, 6));
  EXPECT_FALSE(ring.Get(out, 0));
  EXPECT_FALSE(ring.Skip(6));
  EXPECT_FALSE(ring.Skip(-2));
  // The refused calls above have neither added nor removed a byte.
  EXPECT_EQ(ring.Count(), 5);

  client::TBuffer none(0);
  EXPECT_FALSE(none.Put(five.data(), 1));
  // A negative capacity is treated as 0, giving a ring that accepts nothing.
  client::TBuffer negative(-5);
  EXPECT_EQ(negative.Capacity(), 0);
  EXPECT_FALSE(negative.Put(five.data(), 1));
}

TEST(TBufferTest, KeepsOrderAcrossTheWrap) {
  client::TBuffer ring(7);
  Bytes all(100);
  std::iota(all.begin(), all.end(), 0);
  Bytes got;
  std::size_t in = 0;
  // Irregular put and get sizes walk the positions around the ring many times.
  for (int step = 0; in < all.size(); ++step) {
    // Puts run from 1 to 5 bytes and takes from 1 to 3, so the ring tends to fill up. A put that
    // does not fit is left out for this step, and the take below makes room for a later one.
    const int put = std::min<int>(1 + step % 5, static_cast<int>(all.size() - in));
    if (put <= ring.Free()) {
      ASSERT_TRUE(ring.Put(all.data() + in, put));
      in += put;
    }
    const int take = std::min(ring.Count(), 1 + step % 3);
    std::uint8_t buf[8];
    if (take > 0) {
      ASSERT_TRUE(ring.Peek(buf, take));
      std::uint8_t again[8];
      // Peek must leave the bytes in place, so Get has to return the same ones.
      ASSERT_TRUE(ring.Get(again, take));
      ASSERT_EQ(0, std::memcmp(buf, again, take));
      got.insert(got.end(), buf, buf + take);
    }
  }
  while (ring.Count() > 0) {
    std::uint8_t b;
    ASSERT_TRUE(ring.Get(&b, 1));
    got.push_back(b);
  }
  EXPECT_EQ(got, all);
  ring.Clear();
  EXPECT_EQ(ring.Count(), 0);
  // A ring of 7 takes 7 bytes at once: no byte is held back to tell full from empty.
  EXPECT_TRUE(ring.Put(all.data(), 7));
}

TEST(TBufferTest, ViewsAndSlotsInPlaceOnlyWhereTheBytesLieInOnePiece) {
  // Positions run from 0 to 7. In "view across the wrap" the held bytes lie at 5, 6, 7, 0 and 1,
  // so a view of 5 must be put together in scratch, while a view of 3 ends at 7 and can point into
  // the ring. In "slot across the wrap" writing would start at 7, so a slot of 2 is refused
  // although 7 bytes are free.
  struct Case {
    const char* name;
    int skipFirst;  // moves the positions: put and skip this many bytes first
    int held;       // then put this many bytes
    int view;       // PeekView length
    bool inPlace;   // the view points into the ring, not at scratch
    int slot;       // WriteSlot length
    bool slotGiven;
  } cases[] = {
      {"from the start", 0, 5, 5, true, 3, true},        {"up to the end of storage", 3, 5, 5, true, 3, true},
      {"view across the wrap", 5, 5, 5, false, 2, true}, {"part before the wrap", 5, 5, 3, true, 3, true},
      {"slot across the wrap", 6, 1, 1, true, 2, false}, {"slot larger than free", 0, 6, 6, true, 3, false},
      {"nothing held", 2, 0, 1, false, 0, false},        {"more than held", 0, 4, 5, false, 8, false},
  };
  for (const auto& c : cases) {
    client::TBuffer ring(8);
    std::uint8_t fill[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    if (c.skipFirst > 0) {
      // This leaves the ring empty but with its positions moved on. The wrap cases rely on an
      // emptied ring not going back to position 0.
      ASSERT_TRUE(ring.Put(fill, c.skipFirst));
      ASSERT_TRUE(ring.Skip(c.skipFirst));
    }
    Bytes held(c.held);
    std::iota(held.begin(), held.end(), 1);
    if (c.held > 0) {
      ASSERT_TRUE(ring.Put(held.data(), c.held));
    }
    std::uint8_t scratch[8] = {};
    const std::uint8_t* v = ring.PeekView(scratch, c.view);
    const bool refused = c.view > c.held;
    ASSERT_EQ(v == nullptr, refused) << c.name;
    if (!refused) {
      EXPECT_EQ(v != scratch, c.inPlace) << c.name;
      EXPECT_EQ(Bytes(v, v + c.view), Bytes(held.begin(), held.begin() + c.view)) << c.name;
    }
    std::uint8_t* slot = ring.WriteSlot(c.slot);
    ASSERT_EQ(slot != nullptr, c.slotGiven) << c.name;
    if (!slot) continue;
    // Values from 100 up cannot be confused with the held bytes, which count from 1.
    for (int i = 0; i < c.slot; ++i) slot[i] = static_cast<std::uint8_t>(100 + i);
    ring.Commit(c.slot);
    EXPECT_EQ(ring.Count(), c.held + c.slot) << c.name;
    std::uint8_t out[8];
    ASSERT_TRUE(ring.Get(out, ring.Count()));
    Bytes want = held;
    for (int i = 0; i < c.slot; ++i) want.push_back(static_cast<std::uint8_t>(100 + i));
    EXPECT_EQ(Bytes(out, out + want.size()), want) << c.name;
  }
}

TEST(TPacketBufferTest, QueuesWholePacketsUpToTheSlotLimit) {
  // 8192 packets of 3 bytes take 24576 bytes, far less than the ring holds, so the packet limit is
  // what stops the next push.
  client::TPacketBuffer queue(1 << 20);
  const Bytes p = {9, 8, 7};
  for (int i = 0; i < client::TPacketBuffer::kMaxPackets; ++i) ASSERT_TRUE(queue.Push(p.data(), 3)) << i;
  EXPECT_FALSE(queue.Push(p.data(), 3));
  EXPECT_EQ(queue.Count(), 8192);
  std::uint8_t out[3];
  int len = 0;
  ASSERT_TRUE(queue.Pop(out, len));
  EXPECT_EQ(len, 3);
  // The freed slot wraps around and can be used again.
  EXPECT_TRUE(queue.Push(p.data(), 3));
  queue.Clear();
  EXPECT_FALSE(queue.Pop(out, len));
}

TEST(TPacketBufferTest, RefusesWhenTheRingLacksRoomOrDestIsSmall) {
  client::TPacketBuffer queue(10);
  const Bytes a = {1, 2, 3, 4, 5, 6}, b = {7, 8, 9, 10, 11};
  ASSERT_TRUE(queue.Push(a.data(), 6));
  EXPECT_FALSE(queue.Push(b.data(), 5));
  // 6 + 4 fills the 10 bytes exactly, so packet lengths take no room in the ring.
  ASSERT_TRUE(queue.Push(b.data(), 4));
  std::uint8_t small[5], big[16];
  int len = -1;
  EXPECT_FALSE(queue.Pop(small, len));  // packet stays queued
  EXPECT_EQ(queue.Count(), 2);
  ASSERT_TRUE(queue.Pop(big, len));
  EXPECT_EQ(Bytes(big, big + len), a);
  ASSERT_TRUE(queue.Pop(big, len));
  EXPECT_EQ(Bytes(big, big + len), Bytes(b.begin(), b.begin() + 4));
}

TEST(TPacketBufferTest, SlotsQueueWhatWasWrittenInPlace) {
  client::TPacketBuffer queue(10);
  std::uint8_t* slot = queue.WriteSlot(6);
  ASSERT_NE(slot, nullptr);
  for (int i = 0; i < 6; ++i) slot[i] = static_cast<std::uint8_t>(i + 1);
  queue.Commit(5);  // a packet may be shorter than the room it was written in
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.WriteSlot(6), nullptr);  // only 5 bytes left before the end of storage
  EXPECT_EQ(queue.WriteSlot(0), nullptr);
  // The pop returns the 5 committed bytes; the sixth one written is not part of the packet.
  std::uint8_t out[16];
  int len = 0;
  ASSERT_TRUE(queue.Pop(out, len));
  EXPECT_EQ(Bytes(out, out + len), (Bytes{1, 2, 3, 4, 5}));

  // 65536 bytes leave plenty of room after 8192 one-byte packets, so the refusal comes from the
  // packet limit.
  client::TPacketBuffer full(1 << 16);
  const std::uint8_t one = 1;
  for (int i = 0; i < client::TPacketBuffer::kMaxPackets; ++i) ASSERT_TRUE(full.Push(&one, 1));
  EXPECT_EQ(full.WriteSlot(1), nullptr);  // no length slot left
}

}  // namespace
