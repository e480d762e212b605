/*
 * Checks how PumpPackets moves payloads from a receiver's queue to its target, depending on the
 * target's phase, its verified flag and whether its socket is open. Payloads are framed by a real
 * sender into a capturing socket, fed to a real receiver and then pumped into a fake target that
 * records the calls. The target's answers steer the pump: an accepted gate answer opens the way
 * for later messages, a handshake failure closes the socket, and a false result from Dispatch ends
 * the call.
 */
#include "client/net/uQueuePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/uPackets.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes every offer whole, so a sender using it stays writable after a single SetWritable.
class CaptureSocket : public TPacketSocket {
 public:
  int SendBuf(std::span<const std::uint8_t> data) override {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return static_cast<int>(data.size());
  }
  Bytes bytes;
};

class FakeTarget : public TPumpTarget {
 public:
  int Phase() const override { return phase; }
  bool Verified() const override { return verified; }
  bool SocketOpen() const override { return open; }
  bool AcceptGateAnswer(std::span<const std::uint8_t> m) override {
    answers.emplace_back(m.begin(), m.end());
    verified = answerIsGood;
    return answerIsGood;
  }
  void HandshakeFailure() override {
    ++failures;
    open = false;
  }
  bool Dispatch(std::span<const std::uint8_t> payload) override {
    // The first two bytes are the length word; only the message is kept for comparison.
    dispatched.emplace_back(payload.begin() + 2, payload.end());
    // The size is at least 1 at this point, so the default stopAfter of 0 never stops the pump.
    return dispatched.size() != stopAfter;
  }

  int phase = 2;
  bool verified = true;
  bool open = true;
  bool answerIsGood = true;
  int failures = 0;
  std::size_t stopAfter = 0;
  std::vector<Bytes> answers, dispatched;
};

// Frames for the given payloads (u16 length + message each, or raw payload bytes).
Bytes Frames(const std::vector<Bytes>& payloads) {
  CaptureSocket socket;
  TPacketSender sender("Test", 1 << 20);
  sender.SetSocket(&socket);
  sender.SetWritable(true);
  std::uint32_t seq = 0;
  for (const auto& p : payloads) {
    EXPECT_TRUE(sender.PutPacket(seq++, 0, static_cast<int>(p.size()), p.data(), 0));
    // Sending after each packet keeps the ring nearly empty, and the largest frame used here, 5474
    // bytes, goes out in one offer.
    sender.Update();
  }
  return socket.bytes;
}

Bytes Payload(const Bytes& message) {
  Bytes p;
  plat::ByteWriter w(p);
  w.U16(static_cast<std::uint16_t>(message.size()));
  w.Bytes(message.data(), message.size());
  return p;
}

// Scanning after each piece of up to 4096 bytes keeps the raw ring from filling with the whole
// stream.
void Feed(TPacketReceiver& receiver, const Bytes& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    const int n = static_cast<int>(std::min<std::size_t>(4096, bytes.size() - at));
    ASSERT_TRUE(receiver.PutData(bytes.data() + at, n));
    receiver.Update();
  }
}

TEST(QueuePump, BeforeVerificationByPhase) {
  const Bytes answer = [] {
    Bytes a(66, 0);
    a[0] = 248;
    a[1] = 1;
    return a;
  }();
  const Bytes redirect = [] {
    Bytes r(24, 0);
    r[0] = 253;
    return r;
  }();
  // Well formed but neither an answer nor a redirect. Phases 0 and 1 drop it quietly, while phase
  // 2 treats it as a handshake failure.
  const Bytes chat = {4, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    int phase;
    std::vector<Bytes> payloads;
    bool answerIsGood;
    std::size_t dispatched;
    int failures;
    bool verified;
  } cases[] = {
      {"phase 0 drops everything", 0, {Payload(redirect), Payload(chat)}, true, 0, 0, false},
      {"phase 1 passes only a redirect",
       1,
       {Payload(chat), Payload(redirect), Payload(chat)},
       true,
       1,
       0,
       false},
      {"phase 1 drops a short redirect",
       1,
       {Payload(Bytes(redirect.begin(), redirect.end() - 1))},
       true,
       0,
       0,
       false},
      {"phase 2 good answer, then open", 2, {Payload(answer), Payload(chat)}, true, 1, 0, true},
      {"phase 2 bad answer", 2, {Payload(answer), Payload(chat)}, false, 0, 1, false},
      {"phase 2 anything but an answer", 2, {Payload(chat), Payload(answer)}, true, 0, 1, false},
      {"a length word that lies", 2, {Bytes{70, 0, 248, 1, 0, 0}}, true, 0, 1, false},
      {"a payload too short", 1, {Bytes{1, 0}}, true, 0, 1, false},
  };
  // In the good-answer case one pump call handles both packets, so the flag set by
  // AcceptGateAnswer must already count for the chat behind it. After a failure the rest is not
  // acted on: a good answer that follows a chat leaves the target unverified. A malformed payload
  // is a failure even in phase 1, where an unwanted message is only dropped.
  for (const auto& c : cases) {
    TPacketReceiver receiver("R", 65535);
    FakeTarget target;
    target.phase = c.phase;
    // The fake starts out verified, which would skip the handshake rules.
    target.verified = false;
    target.answerIsGood = c.answerIsGood;
    Feed(receiver, Frames(c.payloads));
    PumpPackets(receiver, target);
    EXPECT_EQ(target.dispatched.size(), c.dispatched) << c.what;
    EXPECT_EQ(target.failures, c.failures) << c.what;
    EXPECT_EQ(target.verified, c.verified) << c.what;
  }
}

TEST(QueuePump, VerifiedDropsMalformedPayloads) {
  TPacketReceiver receiver("R", 65535);
  FakeTarget target;
  Bytes big(4094, 7);
  Bytes p4096 = Payload(big);             // P = 4096: dropped
  Bytes p4095 = Payload(Bytes(4093, 7));  // P = 4095: dispatched
  // The first payload has no room for the one byte it announces, and the second announces 5 but
  // carries 2. Once verified, such payloads are skipped without a handshake failure, and the good
  // ones behind them still arrive.
  Feed(receiver, Frames({Bytes{1, 0}, Bytes{5, 0, 1, 2}, p4096, p4095, Payload({9, 9, 9})}));
  PumpPackets(receiver, target);
  ASSERT_EQ(target.dispatched.size(), 2u);
  EXPECT_EQ(target.dispatched[0].size(), 4093u);
  EXPECT_EQ(target.dispatched[1], (Bytes{9, 9, 9}));
  EXPECT_EQ(target.failures, 0);
}

TEST(QueuePump, FiftyPerTickInOrderAndStopsOnFalse) {
  TPacketReceiver receiver("R", 65535);
  FakeTarget target;
  std::vector<Bytes> payloads;
  // The index travels in the second message byte, so order can be checked; 200 packets keep it
  // below 256.
  for (int i = 0; i < 200; ++i) payloads.push_back(Payload({4, static_cast<std::uint8_t>(i), 0}));
  Feed(receiver, Frames(payloads));
  ASSERT_EQ(receiver.Count(), 200);
  std::vector<int> perTick;
  while (receiver.Count() > 0) perTick.push_back(PumpPackets(receiver, target));
  EXPECT_EQ(perTick, (std::vector<int>{50, 50, 50, 50}));
  ASSERT_EQ(target.dispatched.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(target.dispatched[i][1], i);

  Feed(receiver, Frames({Payload({1, 1, 1}), Payload({2, 2, 2}), Payload({3, 3, 3})}));
  // stopAfter is compared with the size of this list, so the 200 earlier entries must go first.
  target.dispatched.clear();
  target.stopAfter = 1;
  // The packet whose Dispatch returned false is counted and gone from the queue; the two behind it
  // stay.
  EXPECT_EQ(PumpPackets(receiver, target), 1);
  EXPECT_EQ(receiver.Count(), 2);
  target.open = false;
  // With the socket closed the pump handles nothing, although two packets are waiting.
  EXPECT_EQ(PumpPackets(receiver, target), 0);
}

}  // namespace
}  // namespace client
