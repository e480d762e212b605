/*
 * Tests the gate that every built request passes on its way out, and the CRC that seals walk
 * requests. The fixture replaces the wire with a vector and the clock with a plain counter, so a
 * test moves time by hand and reads back the sequence number and payload of what left. Send takes
 * the message, a verified flag and a phase; it either refuses, leaving the vector untouched, or
 * adds a length prefix and hands the payload on. The gate keeps state between calls: the time of
 * the last accepted send per code, the movement counter and the sequence number.
 */
#include "client/net/uSendGate.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "client/net/uRequests.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

// Views the characters without copying, so the string must outlive the span; the literals used
// here do.
std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(RequestChecksum, ReflectedCrcOfThePolynomial) {
  // The standard check values of CRC-32 and CRC-32C over "123456789".
  EXPECT_EQ(RequestChecksumWith(MakeChecksumTable(0xEDB88320u), Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(RequestChecksumWith(MakeChecksumTable(0x82F63B78u), Bytes("123456789")), 0xE3069283u);
  // Short ranges count as four bytes.
  const auto table = MakeChecksumTable(0xEDB88320u);
  // The pair {7, 9} is padded with zeros to {7, 9, 0, 0}, and an empty range becomes four zero
  // bytes, so neither gives the bare CRC of its own length.
  const std::uint8_t two[] = {7, 9}, four[] = {7, 9, 0, 0};
  EXPECT_EQ(RequestChecksumWith(table, two), RequestChecksumWith(table, four));
  EXPECT_EQ(RequestChecksumWith(table, {}), RequestChecksumWith(table, std::vector<std::uint8_t>(4, 0)));
}

// Owns a copy of the payload, because the span given to the callback need not stay valid after the
// call.
struct Sent {
  std::uint32_t sequence;
  std::vector<std::uint8_t> payload;
};

class SendGateTest : public ::testing::Test {
 protected:
  // The callbacks reach sent_ and tick_ through this, and both members are constructed after
  // gate_. They may therefore run only once the fixture is complete, not from the gate's
  // constructor.
  TSendGate gate_{[this](std::uint32_t seq, std::span<const std::uint8_t> p) {
                    sent_.push_back({seq, {p.begin(), p.end()}});
                    return true;
                  },
                  [this] { return tick_; }};
  std::vector<Sent> sent_;
  std::uint32_t tick_ = 1000;
};

TEST_F(SendGateTest, BeforeVerificationOnlyTheHandshakeLeavesInPhaseTwo) {
  struct Case {
    std::vector<std::uint8_t> message;
    bool verified;
    int phase;
    bool passes;
  } cases[] = {
      {BuildHello(), false, 2, true},
      {std::vector<std::uint8_t>(34, 248), false, 2, true},
      {BuildHello(), false, 1, false},
      {BuildHello(), false, 0, false},
      {BuildLogin("a", "b", "c"), false, 2, false},
      {std::vector<std::uint8_t>{12, 0, 0, 0, 0}, false, 2, false},  // a chat line
      {BuildLogin("a", "b", "c"), true, 2, true},
      {{}, true, 2, false},
  };
  for (const auto& c : cases) {
    sent_.clear();
    // Moves the clock well past the pacing interval, so a refusal comes from the verified flag,
    // the phase or an empty message.
    tick_ += 100;
    EXPECT_EQ(gate_.Send(c.message, c.verified, c.phase), c.passes)
        << int(c.message.empty() ? -1 : c.message[0]);
    EXPECT_EQ(sent_.size(), c.passes ? 1u : 0u);
  }
}

// The two bytes in front are a little-endian length, and the message follows them unchanged.
TEST_F(SendGateTest, PayloadCarriesLengthAndMessage) {
  const auto login = BuildLogin("acc", "pw", "ID");
  ASSERT_TRUE(gate_.Send(login, true, 2));
  ASSERT_EQ(sent_.size(), 1u);
  ASSERT_EQ(sent_[0].payload.size(), login.size() + 2);
  EXPECT_EQ(sent_[0].payload[0] | sent_[0].payload[1] << 8, 77);
  EXPECT_EQ(std::vector<std::uint8_t>(sent_[0].payload.begin() + 2, sent_[0].payload.end()), login);
}

TEST_F(SendGateTest, PacingIsPerCodeAndSparesTheHandshake) {
  EXPECT_TRUE(gate_.Send(BuildWalk(2, 10, 10), true, 2));
  tick_ += 20;
  EXPECT_FALSE(gate_.Send(BuildWalk(2, 11, 10), true, 2));  // 20 ticks later: refused
  EXPECT_TRUE(gate_.Send(BuildTurn(3), true, 2));           // another code is not held up
  // The wait is measured from the accepted walk at tick 1000: 1020 is too early and 1025 is
  // enough. Had the refusal at 1020 restarted the wait, this walk would fail too.
  tick_ += 5;
  EXPECT_TRUE(gate_.Send(BuildWalk(2, 11, 10), true, 2));  // 25 ticks after the first
  EXPECT_TRUE(gate_.Send(BuildHello(), false, 2));
  EXPECT_TRUE(gate_.Send(BuildHello(), false, 2));  // back to back
  EXPECT_TRUE(gate_.Send(std::vector<std::uint8_t>(34, 248), false, 2));
  EXPECT_EQ(sent_.size(), 6u);
  // The refused walk did not count.
  EXPECT_EQ(gate_.MovementCounter(), 2u);
}

TEST_F(SendGateTest, WalkCarriesCounterAndChecksumDoubledEverySixth) {
  // Thirteen walks cover both doubled ones, the 6th (n = 5) and the 12th (n = 11), and a plain one
  // after each.
  for (std::uint32_t n = 0; n < 13; ++n) {
    tick_ += 25;
    ASSERT_TRUE(gate_.Send(BuildWalk(4, 100, static_cast<std::uint16_t>(200 + n)), true, 2));
    std::vector<std::uint8_t> m = BuildWalk(4, 100, static_cast<std::uint16_t>(200 + n));
    plat::ByteWriter(std::span<std::uint8_t>(m.data() + 7, 4)).U32(n);
    std::uint32_t expected = RequestChecksum(m);
    // On a doubled walk the first checksum takes the counter's place at bytes 7 to 10, and the
    // checksum is taken again over that message.
    if ((n + 1) % 6 == 0) {
      plat::ByteWriter(std::span<std::uint8_t>(m.data() + 7, 4)).U32(expected);
      expected = RequestChecksum(m);
    }
    // Skips the two length bytes, then the seven message bytes before the seal.
    plat::ByteReader r(sent_.back().payload.data() + 2 + 7, 4);
    std::uint32_t seal = 0;
    r.U32(seal);
    EXPECT_EQ(seal, expected) << "walk " << n + 1;
  }
}

TEST_F(SendGateTest, ProbeAnswerNeverLeavesAndRestartsTheCounter) {
  for (int i = 0; i < 3; ++i) {
    tick_ += 25;
    gate_.Send(BuildWalk(0, 1, 1), true, 2);
  }
  EXPECT_EQ(gate_.MovementCounter(), 3u);
  // Code 36 is consumed inside the gate: Send returns false and nothing is recorded, yet the
  // movement counter falls from 3 to 0.
  EXPECT_FALSE(gate_.Send(std::vector<std::uint8_t>{36, 0, 0}, true, 2));
  EXPECT_EQ(gate_.MovementCounter(), 0u);
  EXPECT_EQ(sent_.size(), 3u);
  tick_ += 25;
  gate_.Send(BuildWalk(0, 1, 1), true, 2);
  plat::ByteReader r(sent_.back().payload.data() + 2 + 7, 4);
  std::uint32_t seal = 0;
  r.U32(seal);
  std::vector<std::uint8_t> m = BuildWalk(0, 1, 1);
  EXPECT_EQ(seal, RequestChecksum(m));  // counter 0 in place, one pass
  EXPECT_FALSE(gate_.Send(std::vector<std::uint8_t>{11, 0, 0}, true, 2)) << "a walk too short to seal";
}

TEST_F(SendGateTest, SequenceWrapsAndRestarts) {
  // Handshake messages are not paced, so the clock can stand still. Numbers run from 0 to 9999,
  // and the 10001st message gets 0 again.
  for (int i = 0; i < 10001; ++i) gate_.Send(BuildHello(), false, 2);
  EXPECT_EQ(sent_[9999].sequence, 9999u);
  EXPECT_EQ(sent_[10000].sequence, 0u);
  // Takes number 1, so that the 0 expected below can only come from RestartSequence; without it
  // the next number would be 2.
  gate_.Send(BuildHello(), false, 2);
  gate_.RestartSequence();
  gate_.Send(BuildHello(), false, 2);
  EXPECT_EQ(sent_.back().sequence, 0u);
}

}  // namespace
}  // namespace client
