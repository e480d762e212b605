// Callers that try password after password: the honest player still gets in while they do,
// and they are slowed down, then shut out.
#include <algorithm>

#include "tests/e2e/devserver/DevServerFixture.h"

namespace devtest {
namespace {

// The flooders share the loopback address with the honest player; the address's own limits
// are tried apart below, so here they are out of reach.
tools::devserver::TDevOptions FloodOptions() {
  auto o = GateOptions();
  o.limits.addressFreeFailures = 1000;
  o.limits.addressRefuseFailures = 2000;
  return o;
}

TEST_F(DevServerFixture, FloodingCallersDoNotKeepAnHonestPlayerOut) {
  const auto o = FloodOptions();
  const auto& l = o.limits;
  auto& server = Start(o);
  // Four callers pour out 3,000 logins each without waiting for answers; one of them guesses
  // account names.
  std::vector<RawClient*> pouring;
  for (int i = 0; i < 4; ++i) {
    RawClient& c = Connect();
    c.Greet();
    for (int n = 0; n < 3000; ++n)
      c.Login(i == 3 ? "nobody" + std::to_string(n) : "alice", "guess" + std::to_string(n));
    pouring.push_back(&c);
  }
  // Two more send their next guess the moment a refusal comes, as a patient guesser would.
  std::vector<RawClient*> patient;
  for (int i = 0; i < 2; ++i) {
    RawClient& c = Connect();
    c.Greet();
    c.onMessage = [&c, n = 0](const Bytes& m) mutable {
      const auto info = client::TSmMessage::Parse(m);
      if (m[0] == client::kGateCode || (info && info->text == tools::devserver::text::kLoginFailed)) {
        c.Login("alice", "patient" + std::to_string(n++));
      }
    };
    patient.push_back(&c);
  }
  RunFor(30);
  RawClient& honest = ConnectAndGreet();
  ASSERT_TRUE(honest.GateAnswer());
  EXPECT_TRUE(client::VerifyGateAnswer(honest.challenge, "Dev", *honest.GateAnswer()));
  const std::uint64_t asked = clock_.NowMs();
  honest.Login("alice", "secret");
  ASSERT_TRUE(RunUntil([&] { return honest.LoggedIn() || honest.closed; }, 3000));
  ASSERT_TRUE(honest.LoggedIn());
  EXPECT_LT(clock_.NowMs() - asked, 1000u) << "the honest login waited on the flood";
  for (RawClient* c : patient) EXPECT_FALSE(c->closed) << "the patient guessers are still being paced";

  ASSERT_TRUE(RunUntil(
      [&] {
        return std::all_of(clients_.begin(), clients_.end(),
                           [&](auto& c) { return c.get() == &honest || c->closed; });
      },
      20000));
  EXPECT_FALSE(honest.closed);
  for (RawClient* c : pouring) {
    // Closed long before its 3,000 logins were answered: at most the one checked first.
    EXPECT_LE(c->LoginRefusals().size(), 1u);
  }
  for (RawClient* c : patient) {
    const auto refusals = c->LoginRefusals();
    ASSERT_GE(refusals.size(), static_cast<std::size_t>(l.loginFailuresPerConnection - 1));
    EXPECT_LE(refusals.size(), static_cast<std::size_t>(l.loginFailuresPerConnection));
    for (std::size_t k = 1; k < refusals.size(); ++k) {
      const auto wait =
          tools::devserver::PaceDelayMs(static_cast<int>(k), 0, l.loginDelayMs, l.loginMaxDelayMs);
      EXPECT_GE(refusals[k] - refusals[k - 1] + 20, wait) << "refusal " << k;
    }
  }
  // Every hash the flood cost: one per pouring caller, one per patient guess, and the honest one.
  EXPECT_LE(server.PasswordChecks(), 4u + 2u * l.loginFailuresPerConnection + 1u);
  EXPECT_GE(LogLines("closed, logins sent faster than they are answered"), 1);
}

TEST_F(DevServerFixture, UnknownAccountsCostAHashToo) {
  auto& server = Start(FloodOptions());
  struct Case {
    const char* account;
    const char* password;
    bool accepted;
  } cases[] = {{"nobody", "secret", false}, {"alice", "wrong", false}, {"ALICE", "secret", true}};
  std::uint64_t checks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    RawClient& caller = ConnectAndGreet();
    caller.Login(c.account, c.password);
    ASSERT_TRUE(RunUntil([&] { return caller.LoggedIn() || !caller.LoginRefusals().empty(); }, 3000));
    EXPECT_EQ(caller.LoggedIn(), c.accepted);
    EXPECT_EQ(server.PasswordChecks(), ++checks);
  }
  EXPECT_EQ(store_->DummyRecord().rfind("pbkdf2-sha256$1000$", 0), 0u)
      << "as costly as the accounts' records";
}

TEST_F(DevServerFixture, AnAddressThatKeepsFailingWaitsAndIsThenRefused) {
  auto o = Options();
  o.limits.loginDelayMs = 500;
  o.limits.loginFailuresPerConnection = 3;
  o.limits.addressFreeFailures = 2;
  o.limits.addressRefuseFailures = 5;
  o.limits.addressForgetMs = 60'000;
  auto& server = Start(o);
  // Three failures on a first connection, which is then closed.
  RawClient& first = ConnectAndGreet();
  for (int i = 0; i < 3; ++i) {
    const std::size_t before = first.LoginRefusals().size();
    first.Login("alice", "x");
    ASSERT_TRUE(RunUntil([&] { return first.LoginRefusals().size() > before || first.closed; }, 3000));
  }
  ASSERT_TRUE(RunUntil([&] { return first.closed; }, 1000));
  ASSERT_EQ(first.LoginRefusals().size(), 3u);

  // A fresh connection from the same address: its first login waits out the address's third failure.
  RawClient& second = ConnectAndGreet();
  second.Login("alice", "x");
  ASSERT_TRUE(RunUntil([&] { return !second.LoginRefusals().empty(); }, 3000));
  const auto addressWait = tools::devserver::PaceDelayMs(3, 2, 500, o.limits.loginMaxDelayMs);
  ASSERT_EQ(addressWait, 500u);
  EXPECT_GE(second.LoginRefusals()[0] + 20, first.LoginRefusals().back() + addressWait);
  // Its fifth failure shuts the address out: new connections are closed as they come.
  second.Login("alice", "x");
  ASSERT_TRUE(RunUntil([&] { return second.LoginRefusals().size() == 2; }, 3000));
  EXPECT_TRUE(RunUntil([&] { return second.closed; }, 1000)) << "its open connection is closed as well";
  RawClient& third = Connect();
  ASSERT_TRUE(RunUntil([&] { return third.closed; }, 2000));
  EXPECT_EQ(server.RefusedConnections(), 1u);
  EXPECT_EQ(LogLines("refused: too many failed logins from the address"), 1);

  // Once one failure is forgotten the address may try again, and the right password gets in.
  clock_.Advance(60'000);
  RawClient& fourth = ConnectAndGreet();
  ASSERT_TRUE(fourth.GateAnswer());
  fourth.Login("alice", "secret");
  ASSERT_TRUE(RunUntil([&] { return fourth.LoggedIn(); }, 10000));
}

}  // namespace
}  // namespace devtest
