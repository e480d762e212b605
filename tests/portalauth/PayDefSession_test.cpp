// TTimePayClass in-process against the billing test server, with the keep-alive timer on a
// manual clock.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/GlobalAtom.h"
#include "portalauth/PartnerPackets.h"
#include "portalauth/PayDefDLL.h"
#include "portalauth/PortalTexts.h"
#include "tests/portalauth/PortalTestSupport.h"

namespace portalauth {
namespace {

using portaltest::WaitFor;
using tools::billing::BillingServer;

// Each test gets a fresh billing server, scratch folder and manual clock. Make wires the object
// under test to them, Convert hands it a parameter line, and checkCompany picks the partner and
// starts the connection. Network results arrive later in real time and are awaited with WaitFor,
// while the keep-alive and retry timers move only when a test advances clock_.
class PayDefSession : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = BillingServer::Start();
    ASSERT_TRUE(server_);
  }
  // Whatever the caller set for the fields assigned here is overwritten. The object is given a
  // pointer to clock_ and a callback that writes to notices_, so it must be destroyed before the
  // fixture; the tests keep it in a local for that reason.
  std::unique_ptr<TTimePayClass> Make(TimePayOptions o = {}) {
    o.clock = &clock_;
    o.kornetHost = "127.0.0.1";
    o.kornetPort = server_->Port();
    o.refusedAnswerWaitMs = 50;
    o.showNotice = [this](const std::string& caption, const std::string& text) {
      notices_.push_back(caption + "|" + text);
    };
    return std::make_unique<TTimePayClass>(std::move(o));
  }
  // One keep-alive period.
  void Tick(TTimePayClass& t) {
    clock_.Advance(5000);
    // Once Sync returns, a timer that fell due has taken effect: tests look at the state straight
    // after Tick without waiting.
    t.Sync();
  }
  // The pause before a retry after a socket error.
  void Retry(TTimePayClass& t) {
    clock_.Advance(1000);
    t.Sync();
  }
  std::string Port() const { return std::to_string(server_->Port()); }
  void Convert(TTimePayClass& t, const std::string& line) {
    int words = 1;
    for (char c : line) words += c == ' ';
    t.ParamConvert(line.c_str(), words);
  }
  // Detection through "param.dat" line 1, then the connection.
  bool Detect(TTimePayClass& t, const std::string& tag, const std::string& line) {
    // The tag from the file picks the partner even when the line begins with another word, as with
    // "mihosoft" and a line starting with "x". With a single line in the file CheckParam raises no
    // notice and answers true. An empty tag leaves param.dat as it is.
    if (!tag.empty()) dir_.Write("param.dat", tag + "\r\n");
    Convert(t, line);
    EXPECT_TRUE(t.CheckParam());
    return t.checkCompany();
  }
  bool Connected() {
    // Asks the fixture's server_ only; a test that starts a server of its own has to wait on that
    // one.
    return WaitFor([&] { return server_->Connections() >= 1; });
  }

  portaltest::ScratchDir dir_;
  plat::ManualClock clock_;
  std::unique_ptr<BillingServer> server_;
  std::vector<std::string> notices_;
};

TEST_F(PayDefSession, PlainPartnerIsAuthenticatedOnConnectAndKeepsAlive) {
  auto t = Make();
  ASSERT_TRUE(Detect(*t, "/now", "/now 127.0.0.1 " + Port()));
  EXPECT_EQ(t->PartnerCode(), 6);
  ASSERT_TRUE(Connected());
  // ParamIdentStr doubles as a progress mark: CheckParam leaves the first line of param.dat in it,
  // and "okconnect" replaces that later.
  ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
  EXPECT_EQ(t->CheckNixConnect(), 1);
  EXPECT_TRUE(server_->Texts().empty());  // nothing was said on connecting
  Tick(*t);
  // Our ask and our name; the server asks back and gets our answer.
  ASSERT_TRUE(server_->WaitForTexts(3, 3000));
  // The order matters: our question, then "@" with our identity, which is still the default
  // "norvale" for this partner, and last our answer to the server's own question.
  EXPECT_EQ(server_->Texts(), (std::vector<std::string>{"@IsConnect", "@norvale", "@YesConnect"}));
  EXPECT_EQ(t->MissCount(), 0);
  EXPECT_EQ(t->CheckNixConnect(), 1);
}

// Each unknown text adds 5 and the connection counts as lost at 25, so four texts give 20 and
// still pass while a fifth fails. "@IsConnect" sets the count back to 0: in the third case it goes
// 5, 10, 15, 20, 0, 5, 10.
TEST_F(PayDefSession, MissCounterFailsAfterFiveOtherTexts) {
  struct Case {
    std::vector<std::string> texts;
    long long misses;
    bool failed;
  } cases[] = {
      {{"@a", "@b", "@c", "@d"}, 20, false},
      {{"@a", "@b", "@c", "@d", "@e"}, 25, true},
      {{"@a", "@b", "@c", "@d", "@IsConnect", "@e", "@f"}, 10, false},
  };
  for (const auto& c : cases) {
    auto server = BillingServer::Start();
    // The counts are compared exactly, so only the texts sent by this test may reach the counter.
    server->SetMode(BillingServer::Mode::kSilent);
    auto t = Make();
    // CheckParam is not called here, so the partner is found from parameter 1 of the line alone.
    Convert(*t, "pcbang 127.0.0.1 " + std::to_string(server->Port()));
    ASSERT_TRUE(t->checkCompany());
    ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
    // Our side is connected before the server has taken the connection from its queue.
    ASSERT_TRUE(WaitFor([&] { return server->Connections() == 1; }));
    // All messages in one write: each must still count on its own.
    std::vector<std::uint8_t> joined;
    for (const auto& text : c.texts) {
      const auto m = EncodeTextMessage(text);
      joined.insert(joined.end(), m.begin(), m.end());
    }
    ASSERT_TRUE(server->SendRaw(joined));
    // In the third case the counter already passes 10 on its way to 20. Waiting for the answer to
    // "@IsConnect" first keeps the wait below from stopping at that earlier 10.
    if (std::find(c.texts.begin(), c.texts.end(), "@IsConnect") != c.texts.end()) {
      ASSERT_TRUE(server->WaitForTexts(1, 3000));  // answered in between
    }
    ASSERT_TRUE(WaitFor([&] { return t->MissCount() == c.misses; })) << t->MissCount();
    EXPECT_EQ(t->CheckNixConnect(), c.failed ? 0 : 1);
    if (c.failed) {
      // The error text ends with the count that was reached and a closing bracket.
      EXPECT_EQ(t->ErrorMssage(), std::string(kTextLostOnMissesHead.cp949) + "25]");
    }
  }
}

TEST_F(PayDefSession, BillingServerSwitches) {
  struct Case {
    std::function<void(BillingServer&)> set;
    bool tick;
    long long misses;
    std::string text;  // expected error text, "" while still authenticated
  } cases[] = {
      {[](BillingServer& s) { s.SetMode(BillingServer::Mode::kOtherText); }, true, 5, ""},
      {[](BillingServer& s) { s.SetMode(BillingServer::Mode::kCloseOnConnect); }, false, 0,
       std::string(kTextLostOnDisconnect.cp949)},
      {[](BillingServer& s) { s.Refuse(); }, false, 0, std::string(kTextLostOnSocketError.cp949)},
  };
  for (const auto& c : cases) {
    auto server = BillingServer::Start();
    c.set(*server);
    auto t = Make();
    Convert(*t, "WiseTop 127.0.0.1 " + std::to_string(server->Port()));
    // True even for the server that refuses: checkCompany reports that a partner was found, and a
    // failed connection shows up later through CheckNixConnect.
    ASSERT_TRUE(t->checkCompany());
    // Only the first case keeps its connection, so only there does a keep-alive period make sense.
    // The one wrong reply costs 5.
    if (c.tick) {
      ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
      Tick(*t);
      ASSERT_TRUE(WaitFor([&] { return t->MissCount() == c.misses; }));
      ASSERT_TRUE(server->WaitForTexts(2, 3000));
      // There is no "@YesConnect" here, unlike in the plain exchange, because this server does not
      // ask back.
      EXPECT_EQ(server->Texts(), (std::vector<std::string>{"@IsConnect", "@norvale"}));
    }
    if (!c.text.empty()) {
      ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
      EXPECT_EQ(t->ErrorMssage(), c.text);
    }
  }
}

TEST_F(PayDefSession, MessageSplitOverReadsCountsOnce) {
  server_->SetMode(BillingServer::Mode::kSilent);
  auto t = Make();
  Convert(*t, "tvnet 127.0.0.1 " + Port());
  ASSERT_TRUE(t->checkCompany());
  ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
  ASSERT_TRUE(Connected());
  const auto m = EncodeTextMessage("@IsConnect");
  // Five bytes are fewer than the ten characters of the text alone, so this piece cannot hold a
  // whole message.
  ASSERT_TRUE(server_->SendRaw(std::span(m).first(5)));
  // On success this wait runs its full 50 ms, since it is looking for something that must not
  // happen.
  EXPECT_FALSE(WaitFor([&] { return !server_->Texts().empty(); }, 50)) << "answered half a message";
  ASSERT_TRUE(server_->SendRaw(std::span(m).subspan(5)));
  ASSERT_TRUE(server_->WaitForTexts(1, 3000));
  EXPECT_EQ(server_->Texts(), std::vector<std::string>{"@YesConnect"});
  // Zero shows that neither piece was taken for an unknown text, which would have added 5.
  EXPECT_EQ(t->MissCount(), 0);
}

TEST_F(PayDefSession, EachLostConnectionHasItsOwnText) {
  // The timer finds no connection at all.
  {
    auto t = Make();
    // With no parameter line there is no partner to find, and the error text still holds its
    // default.
    EXPECT_FALSE(t->checkCompany());
    EXPECT_EQ(t->ErrorMssage(), "norvale");
    // The state starts at 1 and drops to 0 only on a failure, so 1 alone does not prove that
    // authentication has taken place. Tests that need that proof also wait for "okconnect".
    EXPECT_EQ(t->CheckNixConnect(), 1);
    Tick(*t);
    EXPECT_EQ(t->CheckNixConnect(), 0);
    EXPECT_EQ(t->ErrorMssage(), std::string(kTextLostOnTimer.cp949));
  }
  // The server closes the connection.
  {
    auto t = Make();
    Convert(*t, "korgame 127.0.0.1 " + Port());
    ASSERT_TRUE(t->checkCompany());
    ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
    ASSERT_TRUE(Connected());
    server_->CloseConnection();
    ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
    EXPECT_EQ(t->ErrorMssage(), std::string(kTextLostOnDisconnect.cp949));
  }
  // Nobody listens.
  {
    // Holding the port bound without listening makes the connection fail and keeps another process
    // from taking the port in the meantime.
    auto refusing = plat::TcpServerSocket::Bind(0, false);
    auto t = Make();
    Convert(*t, "hyunju 127.0.0.1 " + std::to_string(refusing->Port()));
    ASSERT_TRUE(t->checkCompany());
    ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
    EXPECT_EQ(t->ErrorMssage(), std::string(kTextLostOnSocketError.cp949));
  }
  // A host name where an address is expected, or a port out of range, is a socket error too.
  for (const std::string& line : {"moya localhost " + Port(), std::string("moya 127.0.0.1 70000")}) {
    auto t = Make();
    // 70000 lies above 65535, the largest port number; cut to 16 bits it would turn into 4464.
    // Both lines still name a known partner, so checkCompany answers true and the error follows.
    Convert(*t, line);
    ASSERT_TRUE(t->checkCompany());
    ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; })) << line;
    EXPECT_EQ(t->ErrorMssage(), std::string(kTextLostOnSocketError.cp949)) << line;
  }
}

TEST_F(PayDefSession, KornetSendsItsConnectPacketAndAnnouncesParameterFour) {
  // Has to be set before checkCompany starts the connection, so that the server takes the first
  // 256 bytes as the packet and not as messages.
  server_->ExpectConnectPacket(256);
  auto t = Make();
  ASSERT_TRUE(Detect(*t, "/KWG", "/kwg alice pw-0123456789abcdef ticket zone"));
  // The tag matches without regard to case, and parameter 1 then takes the spelling of the file in
  // place of the "/kwg" from the line.
  EXPECT_EQ(t->Param(1), "/KWG");
  EXPECT_STREQ(t->GetCompanyName(), "Kornet");
  // The line holds no address or port for this partner; the connection goes to kornetHost and
  // kornetPort, which Make points at server_.
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(WaitFor([&] { return server_->ConnectPacket().size() == 256; }));
  // The packet is zero-filled, with the head and each of the four values starting on a 16-byte
  // step.
  std::vector<std::uint8_t> want(256, 0);
  const auto put = [&](std::size_t at, std::string_view s) {
    std::copy(s.begin(), s.end(), want.begin() + at);
  };
  put(0, "KwGwMGS CONNECT ");
  put(16, "alice");
  // The password has 19 characters and is cut to 15, which leaves the last byte of its 16-byte
  // field zero. Without the cut it would run into the next field at 48.
  put(32, "pw-0123456789ab");
  put(48, "ticket");
  put(64, "zone");
  EXPECT_EQ(server_->ConnectPacket(), want);
  EXPECT_EQ(t->Identity(), "ticket");
  EXPECT_EQ(t->CheckNixConnect(), 1);
  Tick(*t);
  ASSERT_TRUE(server_->WaitForTexts(2, 3000));
  // Entry 0 is the question "@IsConnect"; the name that follows it is now parameter 4 instead of
  // the default.
  EXPECT_EQ(server_->Texts()[1], "@ticket");
}

// Both identities join two parameters with a comma, but not the same two: the first partner uses 2
// and 3, the second 2 and 4, because its parameter 3 is the port. The identity is ready when
// checkCompany returns, so no connection is awaited.
TEST_F(PayDefSession, IdentityOfMezzyAndSega) {
  struct Case {
    std::string line;
    int code;
    std::string identity;
  } cases[] = {
      {"/mezzy1 127.0.0.1 b c d", 8, "127.0.0.1,b"},
      {"/hsega 127.0.0.1 " + Port() + " id", 9, "127.0.0.1,id"},
  };
  for (const auto& c : cases) {
    auto t = Make();
    Convert(*t, c.line);
    ASSERT_TRUE(t->checkCompany());
    EXPECT_EQ(t->PartnerCode(), c.code);
    EXPECT_EQ(t->Identity(), c.identity);
  }
}

TEST_F(PayDefSession, NetsgoChecksTheHandedOverAtomAndSendsItsPacket) {
  // The atom stands for the text "alice". The handover is accepted only if parameter 2 of the line
  // is that same text, which is why "bob" fails with the same atom.
  const auto atom = plat::GlobalAddAtom("alice");
  ASSERT_NE(atom, 0) << "XDG_RUNTIME_DIR must name a writable folder";
  struct Case {
    std::string name;  // parameter 2
    bool accepted;
  } cases[] = {{"alice", true}, {"bob", false}};
  for (const auto& c : cases) {
    auto server = BillingServer::Start();
    server->ExpectConnectPacket(256);
    auto t = Make();
    // The count value 9 puts "netsgo" at parameter 6 and the atom at parameter 7.
    const std::string line = "launcher " + c.name + " 127.0.0.1 " + std::to_string(server->Port()) +
                             " 3 netsgo " + std::to_string(atom) + " tail";
    t->ParamConvert(line.c_str(), 8);
    ASSERT_TRUE(t->checkCompany());
    EXPECT_EQ(t->PartnerCode(), 14);
    // Both cases get as far as a connection. A refused handover shows in the state, the error text
    // and the packet that never comes.
    ASSERT_TRUE(WaitFor([&] { return server->Connections() == 1; }));
    if (c.accepted) {
      ASSERT_TRUE(WaitFor([&] { return server->ConnectPacket().size() == 256; }));
      std::vector<std::uint8_t> want(256, 0);
      // The packet repeats the whole line behind a program name, adds two spaces and is filled
      // with zeros up to 256 bytes.
      const std::string text = "emlaunch.exe " + line + "  ";
      std::copy(text.begin(), text.end(), want.begin());
      EXPECT_EQ(server->ConnectPacket(), want);
      ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
      EXPECT_EQ(t->CheckNixConnect(), 1);
    } else {
      ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
      EXPECT_EQ(t->ErrorMssage(), std::string(kTextBadHandover.cp949));
      EXPECT_FALSE(WaitFor([&] { return !server->ConnectPacket().empty(); }, 30))
          << "sent a refused handover";
    }
  }
}

// A socket error moves on to the next port only if parameter 5 is not "0", and only once. For this
// partner such an error is not final: the object tries again after a pause.
TEST_F(PayDefSession, NetsgoStepsToTheNextPortOnceOnSocketErrors) {
  struct Case {
    std::string extra;  // parameter 5
    bool steps;
  } cases[] = {{"3", true}, {"1", true}, {"0", false}};
  for (const auto& c : cases) {
    // Gives two neighbouring ports: the first refuses, and the server listens on the one above it.
    auto ports = portaltest::RefusingPortBeforeServer();
    ASSERT_TRUE(ports.server);
    const int first = ports.refusing->Port();
    // With the server refusing too, every later error retries the same port.
    if (!c.steps) ports.server.reset();
    auto t = Make();
    const std::string line = "l n 127.0.0.1 " + std::to_string(first) + " " + c.extra + " netsgo 1 x";
    t->ParamConvert(line.c_str(), 8);
    ASSERT_TRUE(t->checkCompany());
    if (c.steps) {
      // The port changes as soon as the error is seen, but the connection to it is made only after
      // the pause that Retry lets pass.
      ASSERT_TRUE(WaitFor([&] { return t->CurrentPort() == first + 1; }));
      Retry(*t);
      ASSERT_TRUE(WaitFor([&] { return ports.server->Connections() == 1; }));
      EXPECT_EQ(t->CurrentPort(), first + 1);
    } else {
      // The pause begins with the error. Moving the clock before the error has been counted would
      // leave the full second still to wait, and no second attempt would come.
      ASSERT_TRUE(WaitFor([&] { return t->SocketErrors() == 1; }));
      EXPECT_EQ(t->ConnectAttempts(), 1);
      Retry(*t);
      ASSERT_TRUE(WaitFor([&] { return t->ConnectAttempts() == 2; }));
      EXPECT_EQ(t->CurrentPort(), first);
    }
    // The text of a lost connection must not appear while retries go on.
    EXPECT_NE(t->ErrorMssage(), std::string(kTextLostOnSocketError.cp949));
  }
}

TEST_F(PayDefSession, NetsgoKeepsRetryingTheStepPort) {
  auto low = plat::TcpServerSocket::Bind(0, false);
  ASSERT_TRUE(low);
  const int first = low->Port();
  // Both neighbouring ports refuse, so the object takes its one step and then has to stay there.
  auto next = plat::TcpServerSocket::Bind(static_cast<std::uint16_t>(first + 1), false);
  if (!next) GTEST_SKIP() << "the neighbouring port is taken";
  auto t = Make();
  const std::string line = "l n 127.0.0.1 " + std::to_string(first) + " 3 netsgo 1 x";
  t->ParamConvert(line.c_str(), 8);
  ASSERT_TRUE(t->checkCompany());
  ASSERT_TRUE(WaitFor([&] { return t->CurrentPort() == first + 1; }));
  Retry(*t);
  // The second error comes from the stepped port. The third attempt must go there again, neither
  // to first + 2 nor back to first.
  ASSERT_TRUE(WaitFor([&] { return t->SocketErrors() == 2; }));
  EXPECT_EQ(t->ConnectAttempts(), 2);
  Retry(*t);
  ASSERT_TRUE(WaitFor([&] { return t->ConnectAttempts() == 3; }));
  EXPECT_EQ(t->CurrentPort(), first + 1);
  EXPECT_EQ(t->CheckNixConnect(), 1);
}

TEST_F(PayDefSession, NetsgoPausesASecondBeforeEachRetry) {
  auto refusing = plat::TcpServerSocket::Bind(0, false);
  ASSERT_TRUE(refusing);
  const int port = refusing->Port();
  auto t = Make();
  // Parameter 5 of 0 leaves no port to step to: every retry meets the same refusal.
  const std::string line = "l n 127.0.0.1 " + std::to_string(port) + " 0 netsgo 1 x";
  t->ParamConvert(line.c_str(), 8);
  ASSERT_TRUE(t->checkCompany());
  ASSERT_TRUE(WaitFor([&] { return t->SocketErrors() == 1; }));
  EXPECT_EQ(t->ConnectAttempts(), 1);
  // next is the number of the attempt that is due. For next = 2 the count must still be 1 after
  // 999 ms and reach 2 with one more millisecond.
  for (long long next = 2; next <= 3; ++next) {
    clock_.Advance(999);
    t->Sync();
    EXPECT_EQ(t->ConnectAttempts(), next - 1);
    clock_.Advance(1);
    t->Sync();
    // Waits for the error and not just the attempt, because the next pause is measured from the
    // error.
    ASSERT_TRUE(WaitFor([&] { return t->SocketErrors() == next; }));
    EXPECT_EQ(t->ConnectAttempts(), next);
  }
  EXPECT_EQ(t->CurrentPort(), port);
  EXPECT_EQ(t->CheckNixConnect(), 1);
}

// Answer 0 leads to one more call, whose answer decides: "0,1" passes and "0,0" fails, each after
// two calls. The answers 2, 3 and 9 fail at once, with 2 and 3 having texts of their own.
TEST_F(PayDefSession, LookupUserAnswers) {
  struct Case {
    std::string answers;
    std::size_t calls;
    std::uint8_t state;
    FixedText text;
  } cases[] = {
      {"1", 1, 1, {}},
      {"0,1", 2, 1, {}},
      {"0,0", 2, 0, kTextAuthFailed},
      {"2", 1, 0, kTextNoSuchUser},
      {"3", 1, 0, kTextWrongPassword},
      {"9", 1, 0, kTextAuthFailed},
  };
  for (const auto& c : cases) {
    portaltest::StandInSettings settings(dir_);
    settings.Set("EON_STANDIN_LOOKUPUSER", c.answers);
    settings.Set("EON_STANDIN_PASSWORD", "s3cret");
    // The log would otherwise still hold the calls of the case before, and the number of lines is
    // what is compared.
    std::filesystem::remove(dir_.Path() / "standin.log");
    auto t = Make();
    ASSERT_TRUE(Detect(*t, "/bixel", "/bixel 127.0.0.1 " + Port() + " alice s3cret"));
    EXPECT_STREQ(t->GetCompanyName(), "Bixel");
    ASSERT_TRUE(WaitFor([&] { return settings.Log().size() == c.calls; })) << c.answers;
    // The state is 1 from the start, so an accepted case must also show "okconnect"; otherwise
    // this wait would end before the lookup had been answered.
    ASSERT_TRUE(WaitFor([&] {
      return t->CheckNixConnect() == c.state && (c.state == 0 || t->ParamIdentStr() == "okconnect");
    }));
    for (const auto& line : settings.Log()) EXPECT_EQ(line, "LookupUser socket=yes user=alice password=ok");
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "EonmarktimeDll.LOG"));  // the log stays silent
    if (c.state == 0) {
      EXPECT_EQ(t->ErrorMssage(), c.text.cp949) << c.answers;
    }
  }
}

TEST_F(PayDefSession, ConnectorKeySpeaksOverTheConnection) {
  for (const char* answer : {"1", "0"}) {
    portaltest::StandInSettings settings(dir_);
    settings.Set("EON_STANDIN_CONNECTORKEY", answer);
    auto server = BillingServer::Start();
    // The key exchange runs over the billing connection itself, so the server is told to take its
    // four bytes before it reads messages.
    server->ExpectConnectPacket(4);
    auto t = Make();
    ASSERT_TRUE(Detect(*t, "mihosoft", "x 127.0.0.1 " + std::to_string(server->Port())));
    // This partner has an empty name, so the code is what tells it from an unknown one.
    EXPECT_STREQ(t->GetCompanyName(), "");
    EXPECT_EQ(t->PartnerCode(), 1);
    ASSERT_TRUE(WaitFor([&] { return server->ConnectPacket().size() == 4; }));
    EXPECT_EQ(server->ConnectPacket(), portaltest::Bytes("CJK1"));
    if (std::string(answer) == "1") {
      ASSERT_TRUE(WaitFor([&] { return t->ParamIdentStr() == "okconnect"; }));
      EXPECT_EQ(t->CheckNixConnect(), 1);
    } else {
      ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
      EXPECT_EQ(t->ErrorMssage(), std::string(kTextAuthFailed.cp949));
    }
  }
}

// Only the first byte of the reply counts: 0 accepts and anything else refuses. In the reply 7, 0,
// 0 the zeros that follow change nothing.
TEST_F(PayDefSession, KoreanPartnerWaitsForTheOneByteAnswer) {
  struct Case {
    std::vector<std::uint8_t> reply;
    std::uint8_t state;
  } cases[] = {{{0}, 1}, {{1}, 0}, {{7, 0, 0}, 0}};
  for (const auto& c : cases) {
    portaltest::StandInSettings settings(dir_);
    std::filesystem::remove(dir_.Path() / "standin.log");
    settings.Set("EON_STANDIN_URLCHK", "\xEA\xB0\x80\xEB\x82\x98");  // two Hangul syllables
    auto server = BillingServer::Start();
    server->ExpectConnectPacket(4, c.reply);
    auto t = Make();
    ASSERT_TRUE(Detect(*t, "/korean", "/KOREAN 127.0.0.1 " + std::to_string(server->Port())));
    EXPECT_EQ(t->Param(1), "/korean");
    // The answer is set as UTF-8, three bytes a syllable, and arrives in parameter 4 as CP949, two
    // bytes a syllable.
    EXPECT_EQ(t->Param(4), "\xB0\xA1\xB3\xAA");
    // Read without waiting: the check has been made by the time Detect returns.
    EXPECT_EQ(settings.Log(), std::vector<std::string>{"Check test"});
    ASSERT_TRUE(WaitFor([&] { return server->ConnectPacket().size() == 4; }));
    // Two of the four bytes of parameter 4 are sent, that is its first syllable, behind the bytes
    // 2 and 0.
    EXPECT_EQ(server->ConnectPacket(), (std::vector<std::uint8_t>{2, 0, 0xB0, 0xA1}));
    // Here "okconnect" is already set when the packet arrives, even in the cases refused later, so
    // it does not tell the outcome; the state and the error text do.
    EXPECT_EQ(t->ParamIdentStr(), "okconnect");
    if (c.state == 1) {
      ASSERT_TRUE(server->SendText("@IsConnect"));  // messages are read again after the answer
      ASSERT_TRUE(server->WaitForTexts(1, 3000));
      EXPECT_EQ(t->CheckNixConnect(), 1);
    } else {
      ASSERT_TRUE(WaitFor([&] { return t->CheckNixConnect() == 0; }));
      EXPECT_EQ(t->ErrorMssage(), std::string(kTextIdInUse.cp949));
    }
  }
}

TEST_F(PayDefSession, KoreanRefusalStopsBeforeConnecting) {
  portaltest::StandInSettings settings(dir_);
  settings.Set("EON_STANDIN_URLCHK", "*");
  auto t = Make();
  // checkCompany itself answers false, and state and text are set on return, because this check
  // comes before any connection.
  EXPECT_FALSE(Detect(*t, "/korean", "/korean 127.0.0.1 " + Port()));
  EXPECT_EQ(t->CheckNixConnect(), 0);
  EXPECT_EQ(t->ErrorMssage(), std::string(kTextRefused.cp949));
  EXPECT_FALSE(WaitFor([&] { return server_->Connections() > 0; }, 50)) << "connected after a refusal";
}

// The component supplies the address, port and login text, so the line needs no more than its
// "/EGPARAM" start and is passed on whole. Result 1 accepts, and a code without a text of its own,
// such as 42, gives the general message.
TEST_F(PayDefSession, LogInComponentResults) {
  struct Case {
    std::string result;
    std::uint8_t state;
    std::u16string text;
  } cases[] = {{"1", 1, u""},
               {"5", 0, u"중복접속 Error"},
               {"12", 0, u"정액제시 사용기간 초과"},
               {"42", 0, u"알수없는 에러입니다."}};
  for (const auto& c : cases) {
    portaltest::StandInSettings settings(dir_);
    std::filesystem::remove(dir_.Path() / "standin.log");
    settings.Set("EON_STANDIN_COLOGIN_ADDRESS", "127.0.0.1");
    settings.Set("EON_STANDIN_COLOGIN_PORT", Port());
    settings.Set("EON_STANDIN_COLOGIN_TEXT", "ticket-7");
    settings.Set("EON_STANDIN_COLOGIN_RESULT", c.result);
    auto t = Make();
    Convert(*t, "/EGPARAMxyz");
    ASSERT_TRUE(t->checkCompany());
    EXPECT_STREQ(t->GetCompanyName(), "Excite");
    // The third line is the release, so this also waits until the component has been let go after
    // the login.
    ASSERT_TRUE(WaitFor([&] { return settings.Log().size() == 3; }));
    EXPECT_EQ(settings.Log(),
              (std::vector<std::string>{"SetParam /EGPARAMxyz", "LogIn socket=yes text=ticket-7 limit=20000",
                                        "Release CoLogIn"}));
    ASSERT_TRUE(WaitFor([&] {
      return t->CheckNixConnect() == c.state && (c.state == 0 || t->ParamIdentStr() == "okconnect");
    }));
    if (c.state == 0) {
      EXPECT_EQ(t->ErrorMssage(), Cp949(c.text));
    }
  }
}

// A notice appears, and the answer is false, only if the file has a second line and its first line
// differs from parameter 1, ignoring case. The second line is the caption, and the rest becomes
// the text, joined by a lone carriage return. Any file that exists, even an empty one, sets the
// ident; without a file it keeps its default.
TEST_F(PayDefSession, ParameterFileNotice) {
  struct Case {
    std::optional<std::string> file;
    std::string first;
    bool answer;
    std::string ident;
    std::vector<std::string> notices;
  } cases[] = {
      {std::nullopt, "abc", true, "norvale", {}},
      {"abc", "zzz", true, "abc", {}},
      {"", "zzz", true, "", {}},
      {"abc\r\nTitle\r\nline one\r\nline two\r\n", "zzz", false, "abc", {"Title|line one\rline two"}},
      {"abc\r\nTitle\r\nline one\r\n", "ABC", true, "abc", {}},
      {"abc\nTitle", "x", false, "abc", {"Title|"}},
  };
  for (const auto& c : cases) {
    // The first case needs the file to be absent, and the others must not see what an earlier one
    // wrote.
    std::filesystem::remove(dir_.Path() / "param.dat");
    if (c.file) dir_.Write("param.dat", *c.file);
    notices_.clear();
    auto t = Make();
    Convert(*t, c.first + " b");
    EXPECT_EQ(t->CheckParam(), c.answer);
    EXPECT_EQ(t->ParamIdentStr(), c.ident);
    EXPECT_EQ(notices_, c.notices);
  }
}

// The first word becomes parameter 1 and the second names a file whose lines fill the parameters
// from 2 on.
TEST_F(PayDefSession, ParameterFileOfTheKoreanHost) {
  dir_.Write("params.txt", "second\r\nthird\r\n");
  auto t = Make();
  EXPECT_TRUE(t->KoreanCheckParam("first params.txt"));
  EXPECT_EQ(t->Param(1), "first");
  EXPECT_EQ(t->Param(2), "second");
  EXPECT_EQ(t->Param(3), "third");
  EXPECT_FALSE(t->KoreanCheckParam("other missing.txt"));
  // Parameter 1 is replaced before the file is opened, so a failed call still changes it and
  // leaves the others as they were.
  EXPECT_EQ(t->Param(1), "other");
  EXPECT_EQ(t->Param(2), "second");
  EXPECT_FALSE(t->KoreanCheckParam("alone"));
  EXPECT_FALSE(t->KoreanCheckParam(nullptr));
}

// A null line changes nothing, so parameter 1 keeps its default. After a line of two words
// parameter 3 reads as empty text.
TEST_F(PayDefSession, ParamConvertKeepsStateOnNullAndCountsPlusOne) {
  auto t = Make();
  t->ParamConvert(nullptr, 5);
  EXPECT_EQ(t->Param(1), "norvale");
  t->ParamConvert("a b", 2);
  EXPECT_EQ(t->Param(1), "a");
  EXPECT_EQ(t->Param(2), "b");
  EXPECT_EQ(t->Param(3), "");
}

}  // namespace
}  // namespace portalauth
