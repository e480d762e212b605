// The outgoing backlog of the billing connection: bounded, linear, and a peer that never reads
// ends up as a broken connection instead of growing the host's memory.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/Clock.h"
#include "portalauth/PayDefDLL.h"
#include "portalauth/PortalTexts.h"
#include "portalauth/SendBuffer.h"
#include "tests/portalauth/PortalTestSupport.h"

namespace portalauth {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Count(std::size_t n, std::uint8_t from = 0) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), from);
  return b;
}

// Everything waiting, in order, taken from a copy the way a socket would take it.
Bytes Waiting(TSendBuffer buffer) {
  Bytes out;
  while (!buffer.Empty()) {
    const auto piece = buffer.Pending();
    EXPECT_FALSE(piece.empty());
    out.insert(out.end(), piece.begin(), piece.end());
    buffer.Consume(piece.size());
  }
  return out;
}

TEST(SendBuffer, KeepsOrderWithinItsCapacity) {
  struct Step {
    std::size_t append;  // bytes appended (numbered on from the last append)
    bool fits;
    std::size_t consume;  // then taken by the socket
    std::size_t left;
    std::size_t piece;  // bytes of the first piece handed to the socket
  } steps[] = {
      {6, true, 0, 6, 6},    {4, true, 3, 7, 7},   {4, false, 0, 7, 7},  // 11 > 10: refused whole
      {3, true, 6, 4, 1},  // wraps round: 1 at the end of the ring, 3 at its start
      {0, true, 1, 3, 3},    {7, true, 0, 10, 10}, {1, false, 4, 6, 6},
      {4, true, 99, 0, 0},  // consuming more than is there empties it
      {10, true, 0, 10, 10},
  };
  TSendBuffer buffer(10);
  Bytes expected;
  std::uint8_t next = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "append " << s.append << " consume " << s.consume);
    const Bytes piece = Count(s.append, next);
    EXPECT_EQ(buffer.Append(piece), s.fits);
    if (s.fits) {
      expected.insert(expected.end(), piece.begin(), piece.end());
      next = static_cast<std::uint8_t>(next + s.append);
    }
    buffer.Consume(s.consume);
    expected.erase(expected.begin(),
                   expected.begin() + static_cast<std::ptrdiff_t>(std::min(s.consume, expected.size())));
    EXPECT_EQ(buffer.Size(), s.left);
    EXPECT_EQ(buffer.Pending().size(), s.piece);
    EXPECT_EQ(Waiting(buffer), expected);
  }
}

TEST(SendBuffer, ManySmallSendsThroughAFullRing) {
  // The socket takes at most 5 bytes at a time while messages keep coming: nothing is lost or
  // reordered however the pieces fall round the ring.
  TSendBuffer buffer(64);
  const Bytes message = Count(24);
  Bytes sent;
  std::size_t appended = 0;
  for (int round = 0; round < 10000; ++round) {
    if (buffer.Size() + message.size() <= buffer.Capacity()) {
      ASSERT_TRUE(buffer.Append(message));
      appended += message.size();
    }
    const auto piece = buffer.Pending().first(std::min<std::size_t>(5, buffer.Pending().size()));
    sent.insert(sent.end(), piece.begin(), piece.end());
    buffer.Consume(piece.size());
  }
  EXPECT_EQ(sent.size() + buffer.Size(), appended);
  ASSERT_GT(sent.size(), 1000u);
  for (std::size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(sent[i], message[i % message.size()]) << i;
}

TEST(BillingBacklog, PeerThatNeverReadsBreaksTheConnection) {
  portaltest::ScratchDir dir;
  auto server = tools::billing::BillingServer::Start();
  ASSERT_TRUE(server);
  server->SetMode(tools::billing::BillingServer::Mode::kFloodUnread);
  plat::ManualClock clock;
  TimePayOptions o;
  o.clock = &clock;
  o.maxUnsentBytes = 16 * 1024;
  TTimePayClass t(std::move(o));
  dir.Write("param.dat", "/now\r\n");
  const std::string line = "/now 127.0.0.1 " + std::to_string(server->Port());
  t.ParamConvert(line.c_str(), 3);
  ASSERT_TRUE(t.CheckParam());
  ASSERT_TRUE(t.checkCompany());
  ASSERT_TRUE(portaltest::WaitFor([&] { return t.ParamIdentStr() == "okconnect"; }));
  EXPECT_EQ(t.CheckNixConnect(), 1);
  // Every ask is answered until the answers no longer fit: then the socket error's outcome.
  ASSERT_TRUE(portaltest::WaitFor([&] { return t.CheckNixConnect() == 0; }, 60000))
      << "flooded " << server->Flooded() << " bytes, backlog peak " << t.UnsentPeak();
  EXPECT_EQ(t.ErrorMssage(), std::string(kTextLostOnSocketError.cp949));
  EXPECT_LE(t.UnsentPeak(), 16u * 1024);
  EXPECT_GT(t.UnsentPeak(), 0u) << "the socket never filled";
  t.Sync();
  EXPECT_EQ(t.ConnectAttempts(), 1) << "not a partner that retries";
}

}  // namespace
}  // namespace portalauth
