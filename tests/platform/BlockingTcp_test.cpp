/*
 * Exercises the blocking TCP sockets over loopback, with both ends in one process. Connect joins a
 * client and a server socket for the transfer and shutdown tests, while the last two tests set up
 * their own listeners and sockets. Listeners ask for port 0, so the system picks a free port and
 * the tests read it back.
 */
#include "platform/BlockingTcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace plat;

struct Pair {
  BlockingListener listener;
  BlockingSocket client;
  BlockingSocket server;
};

void Connect(Pair& p) {
  ASSERT_TRUE(p.listener.Listen("127.0.0.1", 0));
  ASSERT_NE(p.listener.Port(), 0);
  bool modeFailed = true;
  ASSERT_TRUE(p.client.Create(modeFailed));
  EXPECT_FALSE(modeFailed);
  std::uint32_t address = 0;
  ASSERT_TRUE(IsDottedIpv4("127.0.0.1", address));
  const SocketResult r = p.client.StartConnect(address, p.listener.Port());
  // A connect still in progress is fine here; the wait for writability and the pending error below
  // settle its outcome.
  ASSERT_NE(r, SocketResult::Failed);
  p.server = p.listener.Accept(2000);
  ASSERT_TRUE(p.server.Valid());
  ASSERT_EQ(p.client.Wait(true, 2000), SocketWait::Ready);
  int error = -1;
  ASSERT_TRUE(p.client.PendingError(error));
  EXPECT_EQ(error, 0);
}

TEST(BlockingTcp, BytesTravelBothWaysWithinTheirBudgets) {
  Pair p;
  Connect(p);
  const std::vector<std::uint8_t> data(300000, 0x5A);
  // Sending needs its own thread: 300000 bytes may not fit in the socket buffers, and the send
  // would then stall until this thread reads.
  std::thread sender([&] { EXPECT_TRUE(SendAllWithin(p.server, data, 5000)); });
  std::vector<std::uint8_t> got(data.size());
  EXPECT_TRUE(ReceiveExactWithin(p.client, got, 5000));
  sender.join();
  EXPECT_EQ(got, data);
  // Nothing more arrives: the wait is idle and a budgeted read gives up.
  EXPECT_EQ(p.client.Wait(false, 20), SocketWait::Idle);
  std::uint8_t one[1];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReceiveExactWithin(p.client, one, 100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(BlockingTcp, PeerEndingAndResettingAreTold) {
  struct Case {
    bool reset;
    SocketResult expected;
  };
  for (const Case c : {Case{false, SocketResult::Closed}, Case{true, SocketResult::Failed}}) {
    Pair p;
    Connect(p);
    if (c.reset) {
      p.server.Abort();
    } else {
      p.server.Close();
    }
    ASSERT_EQ(p.client.Wait(false, 2000), SocketWait::Ready);
    std::uint8_t buf[16];
    // Starts at 99 so the check for 0 proves that Receive wrote the count.
    std::size_t got = 99;
    EXPECT_EQ(p.client.Receive(buf, got), c.expected);
    EXPECT_EQ(got, 0u);
  }
}

TEST(BlockingTcp, RefusedConnectionShowsAsPendingError) {
  BlockingListener probe;
  ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
  const std::uint16_t port = probe.Port();
  // Closing the listener leaves a port where nobody listens, so the connect below is refused.
  probe.Close();
  BlockingSocket s;
  bool modeFailed = false;
  ASSERT_TRUE(s.Create(modeFailed));
  std::uint32_t address = 0;
  IsDottedIpv4("127.0.0.1", address);
  if (s.StartConnect(address, port) == SocketResult::Failed) return;  // refused at once
  ASSERT_EQ(s.Wait(true, 2000), SocketWait::Ready);
  int error = 0;
  ASSERT_TRUE(s.PendingError(error));
  EXPECT_NE(error, 0);
}

TEST(BlockingTcp, AddressesAndNames) {
  std::uint32_t a = 0;
  EXPECT_TRUE(IsDottedIpv4("10.1.2.3", a));
  EXPECT_EQ(a, 0x0A010203u);
  EXPECT_FALSE(IsDottedIpv4("localhost", a));
  EXPECT_FALSE(IsDottedIpv4("1.2.3", a));
  EXPECT_TRUE(ResolveIpv4("localhost", a));
  EXPECT_EQ(a >> 24, 127u);
  EXPECT_FALSE(ResolveIpv4("no-such-host.invalid", a));
  BlockingListener l;
  EXPECT_FALSE(l.Listen("not-an-address", 0));
  EXPECT_FALSE(l.Accept(10).Valid());
}

}  // namespace
