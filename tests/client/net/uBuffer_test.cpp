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
  EXPECT_EQ(ring.Count(), 5);

  client::TBuffer none(0);
  EXPECT_FALSE(none.Put(five.data(), 1));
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
  EXPECT_TRUE(ring.Put(all.data(), 7));
}

TEST(TPacketBufferTest, QueuesWholePacketsUpToTheSlotLimit) {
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

}  // namespace
