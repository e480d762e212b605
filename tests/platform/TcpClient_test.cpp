/*
 * Drives TcpClient and TcpListener over loopback, with both ends on one event loop in one thread.
 * Nothing is accepted, read or reported unless a test runs that loop, so the tests start an
 * action, pump until a condition holds and then look at what the callbacks recorded. They cover
 * the order of callbacks, partial sends, the kinds of failure, and the rule that closing a client
 * discards notifications still queued for it.
 */
#include "platform/TcpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the loop until `done` holds or ten seconds pass.
template <typename Pred>
bool Pump(plat::EventLoop& loop, Pred done) {
  // The steady clock ignores changes to the system time, and the deadline turns a missing event
  // into a failed test instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.RunOnce(10);
  }
  return true;
}

// The accepting end, which collects the bytes from its connections in one buffer. Its callbacks
// hold `this`, so a Server must not be copied or moved once built.
struct Server {
  explicit Server(plat::EventLoop& loop) : listener(loop) {
    listener.OnAccept = [this](std::unique_ptr<plat::TcpClient> c) {
      c->OnRead = [this](std::span<const std::uint8_t> d) {
        received.insert(received.end(), d.begin(), d.end());
      };
      c->OnClose = [this] { peerClosed = true; };
      // Keeping the pointer keeps the connection open; resetting an entry is how the tests make
      // the peer go away.
      conns.push_back(std::move(c));
    };
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(listener.Listen("127.0.0.1", 0)) << listener.LastError();
  }
  plat::TcpListener listener;
  std::vector<std::unique_ptr<plat::TcpClient>> conns;
  Bytes received;
  bool peerClosed = false;
};

TEST(TcpClientTest, ConnectsExchangesAndCloses) {
  plat::EventLoop loop;
  Server server(loop);
  ASSERT_NE(server.listener.Port(), 0);

  plat::TcpClient client(loop);
  std::vector<std::string> events;
  Bytes got;
  client.OnConnect = [&] { events.push_back("connect"); };
  client.OnWrite = [&] { events.push_back("write"); };
  client.OnRead = [&](std::span<const std::uint8_t> d) { got.insert(got.end(), d.begin(), d.end()); };
  client.OnClose = [&] { events.push_back("close"); };
  client.OnError = [&](const plat::TcpErrorInfo& e) { events.push_back("error " + e.text); };

  // Without a connection the answer is -1, which differs from a count of zero or more from a
  // socket that is merely full.
  EXPECT_EQ(client.Send(Bytes{1}), -1);
  ASSERT_TRUE(client.Connect("localhost", server.listener.Port()));
  // A second attempt is refused while the first is under way, and the single "connect" below shows
  // that the first was not disturbed.
  EXPECT_FALSE(client.Connect("127.0.0.1", server.listener.Port()));
  ASSERT_TRUE(Pump(loop, [&] { return client.Connected() && !server.conns.empty(); }));
  // A new connection reports once that it can be written to, straight after the connect.
  EXPECT_EQ(events, (std::vector<std::string>{"connect", "write"}));

  const Bytes hello = {'(', 'h', 'i', ')'};
  EXPECT_EQ(client.Send(hello), 4);
  ASSERT_TRUE(Pump(loop, [&] { return server.received.size() == 4; }));
  EXPECT_EQ(server.received, hello);

  // More than one read's worth comes back in order.
  Bytes big(10000);
  // The byte pattern repeats only every 256 bytes, so lost or swapped pieces would show. Index 37,
  // for example, holds 259 - 256 = 3.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
  std::size_t sent = 0;
  // The condition also does the sending: each check offers what is left and moves on by the number
  // of bytes taken. A result of 0 or -1 leaves `sent` alone, and the same bytes are offered again
  // after the next pass.
  ASSERT_TRUE(Pump(loop, [&] {
    const int n = server.conns[0]->Send(std::span<const std::uint8_t>(big).subspan(sent));
    if (n > 0) sent += n;
    return sent == big.size() && got.size() == big.size();
  }));
  EXPECT_EQ(got, big);

  server.conns[0].reset();  // peer goes away
  ASSERT_TRUE(Pump(loop, [&] { return !client.Connected(); }));
  EXPECT_EQ(events.back(), "close");
}

TEST(TcpClientTest, FailuresAreReportedLaterWithKindAndText) {
  plat::EventLoop loop;
  std::uint16_t freePort;
  {
    // The probe learns a port chosen by the system and gives it up at the end of this scope, so
    // that a connection to it is refused.
    Server probe(loop);
    freePort = probe.listener.Port();
  }
  struct Case {
    std::string host;
    plat::TcpError code;
  } cases[] = {{"127.0.0.1", plat::TcpError::Refused}, {"no-such-host.invalid", plat::TcpError::Resolve}};
  for (const auto& c : cases) {
    plat::TcpClient client(loop);
    bool failed = false;
    plat::TcpErrorInfo info{};
    client.OnError = [&](const plat::TcpErrorInfo& e) {
      failed = true;
      info = e;
    };
    // True means only that the attempt was taken on; even a host that cannot be resolved gets it,
    // and the failure comes through OnError.
    ASSERT_TRUE(client.Connect(c.host, freePort));
    EXPECT_FALSE(failed);  // never from inside Connect
    ASSERT_TRUE(Pump(loop, [&] { return failed; })) << c.host;
    EXPECT_EQ(info.code, c.code) << c.host;
    EXPECT_FALSE(info.text.empty());
    EXPECT_FALSE(client.Connected());
  }
}

TEST(TcpClientTest, FullSocketAcceptsLessThenSignalsWrite) {
  plat::EventLoop loop;
  Server server(loop);
  plat::TcpClient client(loop);
  int writes = 0;
  client.OnWrite = [&] { ++writes; };
  ASSERT_TRUE(client.Connect("127.0.0.1", server.listener.Port()));
  ASSERT_TRUE(Pump(loop, [&] { return client.Connected() && writes == 1 && !server.conns.empty(); }));
  // The loop does not run here, so the server reads nothing and the kernel buffers fill.
  const Bytes chunk(65536, 'a');
  std::size_t total = 0;
  int n;
  // A limit of 10000 rounds of 65536 bytes, about 655 MB, ends the flood even if Send never comes
  // up short.
  int rounds = 0;
  while ((n = client.Send(chunk)) == static_cast<int>(chunk.size()) && ++rounds < 10000) total += n;
  ASSERT_GE(n, 0);
  // The loop stops before counting the short send, so it is added here. Two full chunks and then
  // 1000 bytes would make 131072 + 1000 = 132072.
  total += n;
  EXPECT_LT(rounds, 10000);
  // Still only the signal from connecting: a short send does not call OnWrite itself.
  EXPECT_EQ(writes, 1);
  // Draining on the server side makes room; the client then hears OnWrite.
  ASSERT_TRUE(Pump(loop, [&] { return writes == 2; }));
  EXPECT_GT(server.received.size(), 0u);
  // Equality shows that Send counted exactly the bytes it took, with none lost or sent twice.
  ASSERT_TRUE(Pump(loop, [&] { return server.received.size() == total; }));
}

TEST(TcpClientTest, CallbackMayDestroyItsClient) {
  plat::EventLoop loop;
  Server server(loop);
  auto client = std::make_unique<plat::TcpClient>(loop);
  // The reset also destroys the std::function that is running, so the lambda does nothing after
  // it.
  client->OnConnect = [&] { client.reset(); };
  ASSERT_TRUE(client->Connect("127.0.0.1", server.listener.Port()));
  ASSERT_TRUE(Pump(loop, [&] { return client == nullptr; }));
  // One more pass would reveal a notification still aimed at the destroyed client.
  loop.RunOnce(10);
}

}  // namespace

namespace {

TEST(TcpClientTest, AStaleFailureDoesNotHitTheNextAttempt) {
  plat::EventLoop loop;
  Server server(loop);
  plat::TcpClient client(loop);
  int errors = 0;
  client.OnError = [&](const plat::TcpErrorInfo&) { ++errors; };
  ASSERT_TRUE(client.Connect("no-such-host.invalid", 1));  // its failure is still queued
  client.Close();
  ASSERT_TRUE(client.Connect("127.0.0.1", server.listener.Port()));
  ASSERT_TRUE(Pump(loop, [&] { return client.Connected(); }));
  // An extra pass after connecting, in case the old failure arrives late.
  loop.RunOnce(10);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(client.Connected());
}

}  // namespace

namespace {

TEST(TcpClientTest, HandleIsTheConnectedDescriptorAndGoesWithTheConnection) {
  plat::EventLoop loop;
  Server server(loop);
  plat::TcpClient client(loop);
  bool closed = false;
  client.OnClose = [&] { closed = true; };
  EXPECT_EQ(client.Handle(), -1);
  ASSERT_TRUE(client.Connect("127.0.0.1", server.listener.Port(), plat::TcpLookup::AddressOnly));
  ASSERT_TRUE(Pump(loop, [&] { return client.Connected() && !server.conns.empty(); }));
  ASSERT_GE(client.Handle(), 0);
  EXPECT_EQ(server.conns[0]->PeerAddress(), "127.0.0.1");
  server.conns[0].reset();
  ASSERT_TRUE(Pump(loop, [&] { return closed; }));
  // The descriptor is given up with the connection, so a caller must not keep the old number.
  EXPECT_EQ(client.Handle(), -1);
}

TEST(TcpClientTest, AddressOnlyRefusesNamesButResolveLooksThemUp) {
  plat::EventLoop loop;
  Server closed(loop);
  const std::uint16_t freePort = closed.listener.Port();
  closed.listener.Close();  // nobody listens there now
  struct Case {
    std::string host;
    plat::TcpLookup lookup;
    plat::TcpError code;
  } cases[] = {
      {"localhost", plat::TcpLookup::AddressOnly, plat::TcpError::Resolve},
      {"", plat::TcpLookup::AddressOnly, plat::TcpError::Resolve},
      {"127.0.0.1", plat::TcpLookup::AddressOnly, plat::TcpError::Refused},
      {"localhost", plat::TcpLookup::Resolve, plat::TcpError::Refused},
  };
  // The error kind tells the two modes apart. "localhost" fails as Resolve when only addresses are
  // allowed, but with a lookup it gets as far as the closed port and is Refused.
  for (const auto& c : cases) {
    plat::TcpClient client(loop);
    std::vector<plat::TcpError> errors;
    client.OnError = [&](const plat::TcpErrorInfo& e) { errors.push_back(e.code); };
    ASSERT_TRUE(client.Connect(c.host, freePort, c.lookup));
    EXPECT_TRUE(errors.empty());  // never from inside Connect
    ASSERT_TRUE(Pump(loop, [&] { return !errors.empty(); })) << c.host;
    EXPECT_EQ(errors, std::vector<plat::TcpError>{c.code}) << c.host;
    EXPECT_EQ(client.Handle(), -1);
  }
}

TEST(TcpClientTest, CloseSilencesAPendingAddressFailureAndSending) {
  plat::EventLoop loop;
  Server server(loop);
  plat::TcpClient client(loop);
  std::vector<std::string> events;
  client.OnConnect = [&] { events.push_back("connect"); };
  client.OnError = [&](const plat::TcpErrorInfo& e) { events.push_back("error " + e.text); };
  client.OnClose = [&] { events.push_back("close"); };
  ASSERT_TRUE(client.Connect("localhost", server.listener.Port(), plat::TcpLookup::AddressOnly));
  client.Close();  // its failure is still queued, and dropped
  ASSERT_TRUE(client.Connect("127.0.0.1", server.listener.Port(), plat::TcpLookup::AddressOnly));
  ASSERT_TRUE(Pump(loop, [&] { return client.Connected(); }));
  client.Close();
  for (int i = 0; i < 5; ++i) loop.RunOnce(5);
  // Our own Close is not reported through OnClose, which in these tests fires only when the peer
  // leaves.
  EXPECT_EQ(events, std::vector<std::string>{"connect"});
  EXPECT_EQ(client.Send(Bytes{1}), -1);
}

}  // namespace
