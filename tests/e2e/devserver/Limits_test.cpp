// What callers cannot take from the devserver: more than their share of connections, a
// connection they leave silent, memory for ever-longer records, or the log.
#include "tests/e2e/devserver/DevServerFixture.h"

namespace devtest {
namespace {

// Each case restarts the server with its own two caps and brings the callers in one by one. The
// first ones up to the lower cap must stay open, the later ones must be closed, counted and logged
// as refused.
TEST_F(DevServerFixture, ConnectionsAreCappedOverallAndPerAddress) {
  struct Case {
    int overall, perAddress, callers, kept;
  } cases[] = {{3, 10, 5, 3}, {10, 2, 5, 2}, {4, 4, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overall << " overall, " << c.perAddress << " per address");
    // Ends the case before, as clients_ is indexed from 0 and the log lines are counted per case
    // below.
    TearDown();
    log_.clear();
    auto o = Options();
    o.limits.maxConnections = c.overall;
    o.limits.maxPerAddress = c.perAddress;
    auto& server = Start(o);
    for (int i = 0; i < c.callers; ++i) {
      Connect();
      // One at a time, so which ones are kept is the order they came in.
      ASSERT_TRUE(
          RunUntil([&] { return server.OpenConnections() + server.RefusedConnections() == i + 1u; }, 2000));
    }
    // Gives the refused callers time to notice that they were closed.
    RunFor(200);
    for (int i = 0; i < c.callers; ++i) EXPECT_EQ(clients_[i]->closed, i >= c.kept) << "caller " << i;
    EXPECT_EQ(server.OpenConnections(), c.kept);
    EXPECT_EQ(server.RefusedConnections(), static_cast<std::uint64_t>(c.callers - c.kept));
    EXPECT_EQ(LogLines("refused: too many connections"), c.callers - c.kept);
    // A caller that leaves frees its place for the next one.
    clients_.erase(clients_.begin());
    ASSERT_TRUE(RunUntil([&] { return server.OpenConnections() == c.kept - 1; }, 2000));
    RawClient& next = ConnectAndGreet();
    EXPECT_TRUE(next.GateAnswer());
    EXPECT_FALSE(next.closed);
  }
}

// Two limits follow each other: 500 ms to ask for the gate answer, then 2000 ms between messages.
// A hello does not stretch the first but does renew the second.
TEST_F(DevServerFixture, SilentConnectionsAreClosed) {
  auto o = Options();
  o.limits.handshakeTimeoutMs = 500;
  o.limits.idleTimeoutMs = 2000;
  Start(o);
  struct Case {
    const char* what;
    bool greet;
    std::uint64_t talkEveryMs;    // 0: silent after the greeting
    std::uint64_t closedAfterMs;  // 0: stays
  } cases[] = {
      {"never asks for the gate answer", false, 0, 500},
      {"asks for nothing after the gate answer", true, 0, 2000},
      {"says hello only, again and again", false, 200, 500},
      {"keeps talking after the gate answer", true, 1500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient& caller = Connect();
    ASSERT_TRUE(RunUntil([&] { return caller.connected; }, 1000));
    if (c.greet) {
      caller.Greet();
      ASSERT_TRUE(RunUntil([&] { return caller.GateAnswer().has_value(); }, 1000));
    }
    const std::uint64_t start = clock_.NowMs();
    // A caller that should stay is watched for 6000 ms, three times the idle limit; talking every
    // 1500 ms keeps it under 2000.
    const std::uint64_t end = start + (c.closedAfterMs ? c.closedAfterMs : 6000);
    std::uint64_t lastTalk = start;
    // Stops 50 ms short of the limit. With 500, the caller must still be open at about 450 ms and
    // closed within the 300 ms after that.
    while (clock_.NowMs() < end - 50 && !caller.closed) {
      RunFor(10);
      if (c.talkEveryMs && clock_.NowMs() - lastTalk >= c.talkEveryMs) {
        caller.Send(client::BuildHello());
        lastTalk = clock_.NowMs();
      }
    }
    EXPECT_FALSE(caller.closed) << "closed " << clock_.NowMs() - start << " ms in";
    if (c.closedAfterMs) {
      EXPECT_TRUE(RunUntil([&] { return caller.closed; }, 300))
          << "still open " << clock_.NowMs() - start << " ms in";
    }
  }
  // The first and third cases run out of handshake time, the second goes idle, and the fourth
  // stays open and logs neither.
  EXPECT_EQ(LogLines("closed, no gate answer asked for in time"), 2);
  EXPECT_EQ(LogLines("closed, idle"), 1);
}

TEST_F(DevServerFixture, RecordsKeepOnlyTheLatestConnectionsAndTheFirstCodes) {
  auto o = Options();
  o.limits.keptConnections = 4;
  o.limits.keptCodes = 8;
  auto& server = Start(o);
  for (int i = 0; i < 10; ++i) {
    RawClient& c = ConnectAndGreet();
    for (int n = 0; n < 40; ++n) c.Send(Bytes{static_cast<std::uint8_t>(100 + i), 0});
    // Hello, challenge and 40 more make 42, so the count goes on after the list of codes is full.
    ASSERT_TRUE(RunUntil([&] { return server.Connections().back()->messages == 42; }, 2000));
  }
  EXPECT_EQ(server.AcceptedConnections(), 10u);
  ASSERT_EQ(server.Connections().size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& record = *server.Connections()[k];
    // Ten callers less four kept leaves out the first six, so record k is caller 6 + k, with codes
    // 106 to 109.
    const auto code = static_cast<std::uint8_t>(100 + 6 + k);
    EXPECT_EQ(record.codes, (Bytes{client::CM_HELLO, client::kGateCode, code, code, code, code, code, code}));
    EXPECT_EQ(record.codesBeforeAnswer, (Bytes{client::CM_HELLO, client::kGateCode}));
  }
}

TEST_F(DevServerFixture, LinesAboutSingleCallersAreCapped) {
  auto o = Options();
  o.limits.attemptLinesPerWindow = 5;
  o.limits.attemptLineWindowMs = 10000;
  auto& server = Start(o);
  for (int i = 0; i < 12; ++i) {
    Connect();
    ASSERT_TRUE(RunUntil([&] { return server.AcceptedConnections() == i + 1u; }, 2000));
  }
  EXPECT_EQ(LogLines("connection from"), 5);
  clock_.Advance(10000);
  Connect();
  ASSERT_TRUE(RunUntil([&] { return server.AcceptedConnections() == 13u; }, 2000));
  ASSERT_EQ(LogLines("connection from"), 6);
  // Twelve callers with five lines written leave seven out, and the first line of the next window
  // reports them.
  EXPECT_EQ(log_.back(), "(7 connection lines left out) connection from 127.0.0.1");
}

}  // namespace
}  // namespace devtest
