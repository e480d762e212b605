/*
 * Runs the client's login connection against in-process devservers and checks what it sends, what
 * it shows and how it gives up. A typical test starts a server to learn its port, writes that port
 * into the entry file through MakeClient, connects, and then steps a manual clock until a
 * condition holds. Results are read from three sides: the connection's state, the recorded screens
 * and messages, and the server's per-connection records. Tests that loop over cases usually call
 * Fresh() first, because servers and recorders are fixture state that would otherwise carry over.
 */
#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "client/net/uGateHandshake.h"
#include "client/net/uNetTexts.h"
#include "client/text/AnsUnit.h"
#include "client/text/strdb.h"
#include "platform/TcpServerSocket.h"
#include "tests/e2e/net/NetFixture.h"

namespace nettest {
namespace {

using namespace client;
namespace text = client::net_text;

// Built from the same pieces as the client's box, so a changed home page does not break the
// comparison in the version-error test.
const std::string kVersionBoxText = std::string(text::kVisitPrefix) + deploy::HomePage + text::kUpdateSuffix;

// Walks one connection through the whole path: handshake, refused login, accepted login, new
// character, selection and walking. The steps depend on each other, because the expected message
// counts include what earlier steps left in the dispatcher.
TEST_F(NetFixture, GateVerifiesLoginSelectionAndWorld) {
  auto& server = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", server.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(LoginEnabled());
  EXPECT_TRUE(connection_->Verified());
  EXPECT_FALSE(connection_->WatchdogRunning());
  // ConnectWanted() drops once the login screen is enabled; other tests use the same flag to see
  // that an attempt has been given up.
  EXPECT_FALSE(connection_->ConnectWanted());
  EXPECT_FALSE(connection_->FailureNoticeArmed());
  EXPECT_FALSE(screens_.buttonsEnabled);  // disabled while challenged; the login screen enables them

  EXPECT_TRUE(connection_->Send(BuildLogin("alice", "wrong", MakeMachineId())));
  // The first SM_MESSAGE is the one LoginEnabled() waited for, so a count of 2 means that the
  // reply to the wrong password has arrived.
  ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(SM_MESSAGE).size() == 2; }, 3000));
  EXPECT_TRUE(dispatcher_.WithCode(SM_CHARLIST).empty());

  // The refused login has just used this message code, so the second try has to wait out the
  // pacing or Send would turn it down.
  ASSERT_TRUE(SendPaced(BuildLogin("alice", "secret", MakeMachineId())));
  ASSERT_TRUE(RunUntil(
      [&] { return !dispatcher_.WithCode(SM_WINDOW).empty() && dispatcher_.WithCode(SM_WINDOW).size() >= 3; },
      3000));
  // No further wait is needed: the character list and the card are expected to be dispatched by
  // the time the third SM_WINDOW is.
  ASSERT_EQ(dispatcher_.WithCode(SM_CHARLIST).size(), 1u);
  EXPECT_EQ(TSmCharList::Parse(dispatcher_.WithCode(SM_CHARLIST)[0])->list, "");
  ASSERT_EQ(dispatcher_.WithCode(SM_CHARCARD).size(), 1u);
  const auto places = TSmBirthplaces::Parse(dispatcher_.WithCode(SM_CHARCARD)[0]);
  ASSERT_TRUE(places);
  ASSERT_GE(places->count, 1);

  // The birthplace has to be one the server offered, hence names[0] from the card and the check
  // above that count is at least 1.
  ASSERT_TRUE(connection_->Send(BuildNewChar("Hero", false, places->names[0])));
  ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(SM_CHARLIST).size() == 2; }, 3000));
  // A list entry is the character's name, a colon and the server's name. The same string goes back
  // to the server in BuildSelChar.
  EXPECT_EQ(TSmCharList::Parse(dispatcher_.WithCode(SM_CHARLIST)[1])->list, "Hero:Dev");

  ASSERT_TRUE(connection_->Send(BuildSelChar("Hero:Dev")));
  ASSERT_TRUE(RunUntil([&] { return !dispatcher_.WithCode(SM_NEWMAP).empty(); }, 3000));
  const auto map = TSmNewMap::Parse(dispatcher_.WithCode(SM_NEWMAP)[0]);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->charName, "Hero");

  // Walks: paced per code, each sealed with the counter and checksum the server checks.
  std::uint16_t x = map->x, y = map->y;
  // Counts accepted walks. Starting at map->x, the 13 walks are built from map->x up to map->x +
  // 12, with y unchanged.
  int sent = 0;
  for (int i = 0; i < 13; ++i) {
    ASSERT_TRUE(SendPaced(BuildWalk(2, x, y)));
    ++x;
    ++sent;
    // SendPaced has just sent this code, so no clock time has passed and the send must be refused.
    // The refused walk must not reach the server, or walksGood would exceed sent.
    EXPECT_FALSE(connection_->Send(BuildWalk(2, x, y))) << "a second walk within 250 ms";
  }
  // The 13 passed to WithCode is a message code; the number of messages expected is sent, which
  // merely happens to end at 13 too.
  ASSERT_TRUE(
      RunUntil([&] { return dispatcher_.WithCode(13).size() == static_cast<std::size_t>(sent); }, 3000));
  EXPECT_EQ(server.Connections()[0]->walksGood, sent);
  EXPECT_EQ(server.Connections()[0]->walksBad, 0);

  // rfind(prefix, 0) == 0 is a starts-with test; it leaves the rest of the log line open.
  EXPECT_TRUE(
      std::any_of(log_.begin(), log_.end(), [](auto& l) { return l.rfind("connection from", 0) == 0; }));
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](auto& l) { return l == "login alice from 127.0.0.1: accepted"; }));
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(),
                          [](auto& l) { return l.rfind("selection alice -> Hero", 0) == 0; }));
}

// Covers answers that arrive but do not prove the right gate. They end the attempt as a version
// error, unlike the plain connect failures tested further down.
TEST_F(NetFixture, WrongAnswersAreVersionErrors) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to this plain function pointer, with auto&
    // deduced as TDevOptions&.
    void (*setup)(tools::devserver::TDevOptions&);
    int connections;  // the bad answer comes on this connection
  } cases[] = {
      {"wrong signature", [](auto& o) { o.misbehave.wrongSignature = true; }, 1},
      {"signed for another server", [](auto& o) { o.misbehave.signForName = "Other"; }, 1},
      {"replayed answer", [](auto& o) { o.misbehave.replayAnswer = true; }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    auto options = GateOptions();
    c.setup(options);
    auto& server = AddServer(options);
    MakeClient(Entry("127.0.0.1", server.Port()));
    // Makes the good connections that precede the bad one. With connections = 1 the body is
    // skipped; with 2 it runs once, which gives the server an earlier answer to replay.
    for (int n = 1; n < c.connections; ++n) {
      connection_->ConnectToEntry(0);
      ASSERT_TRUE(Verified());
    }
    connection_->ConnectToEntry(0);
    // The 3 s limit lies well below the 10 s handshake limit, so passing shows that the bad answer
    // itself ended the attempt, not a timeout.
    ASSERT_TRUE(RunUntil([&] { return !connection_->ConnectWanted(); }, 3000));
    // In the replay case the previous connection was verified, so this also checks that the state
    // does not carry over to the new one.
    EXPECT_FALSE(connection_->Verified());
    EXPECT_TRUE(connection_->HandshakeFailed());
    EXPECT_EQ(screens_.LastLoginInfo(), text::kVersionError);
    EXPECT_TRUE(screens_.inputEnabled);
    // The notice waits for the login screen, then ends the client once.
    RunFor(200);
    EXPECT_TRUE(screens_.boxes.empty());
    screens_.presented = true;
    RunFor(100);
    ASSERT_EQ(screens_.boxes.size(), 1u);
    EXPECT_EQ(screens_.boxes[0].first, text::kVersionError);
    EXPECT_EQ(screens_.boxes[0].second, kVersionBoxText);
    EXPECT_EQ(screens_.closes, 1);
    EXPECT_TRUE(connection_->Closing());
    // presented stays true here, so a notice that was still armed would show a second box in this
    // time.
    RunFor(200);
    EXPECT_EQ(screens_.boxes.size(), 1u);
  }
}

// The entry gives a backup host but no backup port, and both attempts reach the same server: the
// backup falls back on the main port. That is why one connection list shows both attempts.
TEST_F(NetFixture, SilentGateTimesOutTriesBackupOnceAndSendsOnlyTheHandshake) {
  auto options = GateOptions();
  options.misbehave.silentGate = true;
  auto& server = AddServer(options);
  MakeClient(Entry("127.0.0.1", server.Port(), "BackupHost=localhost\n"));
  connection_->ConnectToEntry(0);
  RunFor(500);
  ASSERT_EQ(server.Connections().size(), 1u);
  // The TCP connection is up but not verified. Neither a well-formed login nor raw bytes may pass,
  // and the recorded codes at the end confirm that nothing leaked through.
  EXPECT_FALSE(connection_->Send(BuildLogin("alice", "secret", "x")));
  EXPECT_FALSE(connection_->Send(std::vector<std::uint8_t>{12, 0, 0, 0, 0}));
  // 500 + 9000 = 9500 ms since the connect, just inside the limit; the next 1200 ms bring it to
  // 10700 ms and past it.
  RunFor(9000);
  EXPECT_FALSE(connection_->UseBackup()) << "still within 10 s";
  RunFor(1200);
  EXPECT_TRUE(connection_->UseBackup());
  ASSERT_TRUE(RunUntil([&] { return server.Connections().size() == 2; }, 1000));
  EXPECT_EQ(connection_->CurrentHost(), "localhost");
  // Moving on to the backup is silent; the user sees a text only when the backup has failed as
  // well.
  EXPECT_TRUE(screens_.loginInfo.empty());
  // The backup gets a full time limit of its own: after 9000 ms it is still being tried, and after
  // 10500 ms it has been given up.
  RunFor(9000);
  EXPECT_TRUE(connection_->ConnectWanted());
  RunFor(1500);
  EXPECT_FALSE(connection_->ConnectWanted());
  EXPECT_EQ(server.Connections().size(), 2u) << "the backup is tried once";
  EXPECT_EQ(screens_.LastLoginInfo(), text::kVersionError);
  // Both connections must have sent exactly the hello and the challenge, and numbering must have
  // started from 0 on each.
  for (const auto& record : server.Connections()) {
    EXPECT_EQ(record->codes, (Bytes{CM_HELLO, CM_GATECHALLENGE}));
    EXPECT_EQ(record->firstSequence, 0u);
  }
}

// Here the server answers but the login screen never becomes usable. Both cases run into the same
// limit of about 8 s, and they count as failed connects rather than failed handshakes.
TEST_F(NetFixture, ConnectAndLoginEnableTimeOutsAreFailedAttempts) {
  struct Case {
    const char* what;
    bool gateRoute;
    bool noLoginEnable;
  } cases[] = {
      {"a non-gate entry that never redirects", false, false},
      {"a verified gate that never enables the login screen", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    auto options = GateOptions();
    options.misbehave.noLoginEnable = c.noLoginEnable;
    auto& server = AddServer(options);
    // Route=direct makes the entry a non-gate one: the client skips the handshake and waits for a
    // redirect, which these options do not cause.
    MakeClient(Entry("127.0.0.1", server.Port(), c.gateRoute ? "" : "Route=direct\n"));
    connection_->ConnectToEntry(0);
    RunFor(300);
    EXPECT_EQ(connection_->Verified(), c.gateRoute);
    // Phase 1 is the direct entry still waiting for its redirect; phase 2 is a connection past the
    // handshake.
    EXPECT_EQ(connection_->Phase(), c.gateRoute ? 2 : 1);
    // 300 + 7500 = 7800 ms is still inside the limit, and 400 ms more make 8200 ms, which is
    // outside it. A changed limit needs both numbers adjusted.
    RunFor(7500);
    EXPECT_TRUE(connection_->ConnectWanted());
    RunFor(400);
    EXPECT_FALSE(connection_->ConnectWanted());
    // This flag separates the two kinds of failure: it is false here, so the texts are those of a
    // failed connect, not of a version error.
    EXPECT_FALSE(connection_->HandshakeFailed());
    EXPECT_EQ(screens_.LastLoginInfo(), text::kConnectFailed);
    EXPECT_TRUE(connection_->FailureNoticeArmed());
    screens_.presented = true;
    RunFor(100);
    ASSERT_EQ(screens_.boxes.size(), 1u);
    EXPECT_EQ(screens_.boxes[0],
              std::make_pair(std::string(text::kProductName), std::string(text::kConnectionEnded)));
  }
}

// The outcome is the same for both runs, but the screen that reports it differs: the login screen
// on a first connection, the selection screen on a re-login.
TEST_F(NetFixture, RefusedWithoutBackupFailsAtOnce) {
  for (const bool relogin : {false, true}) {
    SCOPED_TRACE(relogin ? "re-login from the selection screen" : "first connection");
    Fresh();
    screens_.relogin = relogin;
    // Passing false keeps the port taken without accepting on it, so a connect is refused and no
    // other process can claim the port during the test.
    auto held = plat::TcpServerSocket::Bind(0, false);
    ASSERT_TRUE(held);
    MakeClient(Entry("127.0.0.1", held->Port(), "DisplayName=Srv\n"));
    connection_->ConnectToEntry(0);
    // 500 ms is far below the connect limit of about 8 s, so only the refusal can have ended the
    // attempt in time.
    ASSERT_TRUE(RunUntil([&] { return !connection_->ConnectWanted(); }, 500));
    EXPECT_FALSE(connection_->UseBackup());
    EXPECT_TRUE(connection_->FailureNoticeArmed());
    if (relogin) {
      EXPECT_TRUE(screens_.reloginFailed);
      EXPECT_TRUE(screens_.loginInfo.empty());
      ASSERT_EQ(screens_.selectionInfo.size(), 1u);
      // The text carries the entry's DisplayName, Srv, and not its Name, which is Dev.
      EXPECT_EQ(screens_.selectionInfo[0],
                std::string(text::kBracketOpen) + "Srv" + text::kServerUnavailable);
    } else {
      EXPECT_EQ(screens_.LastLoginInfo(), text::kConnectFailed);
      EXPECT_TRUE(screens_.inputEnabled);
    }
  }
}

TEST_F(NetFixture, RedirectToTheSameMachineKeepsTheAddressInUse) {
  // A non-gate entry that sends its first caller to itself under another spelling.
  auto options = GateOptions();
  options.redirectHost = "localhost";
  // With a limit of 1 the first connection is redirected and the second is served, so the client
  // does not circle.
  options.redirectLimit = 1;
  auto& server = AddServer(options);
  // The port is known only once the server runs, so the redirect target is completed here and not
  // in the options.
  server.RedirectTo("localhost", server.Port());
  MakeClient(Entry("127.0.0.1", server.Port(), "Route=direct\n"));
  connection_->ConnectToEntry(0);
  // The client does not reconnect inside the redirect message; a timer runs in between, and the
  // redirect target can be inspected during that time.
  ASSERT_TRUE(RunUntil([&] { return connection_->ReconnectTimerRunning(); }, 1000));
  // The server said localhost, but that is the machine already connected to, so the client keeps
  // its own spelling and takes over just the port.
  EXPECT_EQ(connection_->RedirectHost(), "127.0.0.1");
  EXPECT_EQ(connection_->RedirectPort(), server.Port());
  EXPECT_EQ(screens_.LastLoginInfo(), text::kConnected);
  ASSERT_TRUE(LoginEnabled());
  EXPECT_EQ(connection_->CurrentHost(), "127.0.0.1");
  ASSERT_EQ(server.Connections().size(), 2u);
  EXPECT_TRUE(server.Connections()[0]->codes.empty()) << "nothing is sent in phase 0";
  EXPECT_EQ(server.Connections()[1]->firstSequence, 0u);
}

// A flood of 200 messages must not be handled in one go. At no more than 50 per tick it needs at
// least 200 / 50 = 4 ticks, and the order must survive the split.
TEST_F(NetFixture, BurstIsDispatchedOverSeveralTicksInOrder) {
  auto options = GateOptions();
  options.misbehave.floodCount = 200;
  auto& server = AddServer(options);
  MakeClient(Entry("127.0.0.1", server.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(4).size() == 200; }, 3000));
  const auto says = dispatcher_.WithCode(4);
  for (int i = 0; i < 200; ++i) {
    std::string text;
    // The text starts at offset 5 of the message, after the code byte and the fields before it.
    TMessageReader(says[i]).At(5).WordString(text);
    ASSERT_EQ(text, "flood " + std::to_string(i));
  }
  std::vector<std::uint64_t> times(dispatcher_.times);
  std::map<std::uint64_t, int> perTick;
  // The clock stands still while a tick is handled, so messages with the same time belong to the
  // same tick. Messages other than the flood count towards the 50 too.
  for (auto t : times) ++perTick[t];
  EXPECT_GE(perTick.size(), 4u);
  for (const auto& [t, n] : perTick) EXPECT_LE(n, 50);
}

TEST_F(NetFixture, ReconnectNumbersFromZeroAgain) {
  auto& server = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", server.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(LoginEnabled());
  ASSERT_TRUE(connection_->Send(BuildLogin("alice", "secret", "id")));
  // Gives the login time to reach the server; the first connection's record is compared with it
  // below.
  RunFor(100);
  connection_->ConnectToEntry(0);
  // LoginEnabled() would not do here, since the first connection's SM_MESSAGE is still recorded.
  // The connection count keeps the first verification from being taken for the second.
  ASSERT_TRUE(RunUntil([&] { return server.Connections().size() == 2 && connection_->Verified(); }, 3000));
  RunFor(100);
  EXPECT_EQ(server.Connections()[0]->codes, (Bytes{CM_HELLO, CM_GATECHALLENGE, CM_LOGIN}));
  EXPECT_EQ(server.Connections()[1]->firstSequence, 0u);
}

// What the user is told when the server goes away depends on the visible screen: the world ends
// the client with a box, the selection screen offers a reconnect, and the login screen shows no
// box.
TEST_F(NetFixture, LosingTheServerByScreen) {
  struct Case {
    const char* what;
    bool selection, bottomBar, transferPending;
    std::size_t boxes;
    bool reconnectFromSelection;
  } cases[] = {
      {"selection screen", true, false, false, 0, true},
      {"world", false, true, false, 1, false},
      {"login screen", false, false, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    AddServer(GateOptions());
    MakeClient(Entry("127.0.0.1", servers_[0]->Port()));
    connection_->ConnectToEntry(0);
    ASSERT_TRUE(LoginEnabled());
    screens_.selection = c.selection;
    screens_.bottomBar = c.bottomBar;
    // Destroying the server drops the connection from the far side, which the client has to notice
    // by itself.
    servers_.clear();
    RunFor(200);
    ASSERT_EQ(screens_.boxes.size(), c.boxes) << screens_.LastLoginInfo().size();
    if (c.boxes) {
      EXPECT_EQ(screens_.boxes[0],
                std::make_pair(std::string(text::kProductName), std::string(text::kConnectionLost)));
      EXPECT_TRUE(screens_.frameStopped);
      EXPECT_EQ(screens_.closes, 1);
    }
    EXPECT_EQ(connection_->ReconnectFromSelection(), c.reconnectFromSelection);
    if (c.reconnectFromSelection) {
      ASSERT_EQ(screens_.selectionInfo.size(), 1u);
      EXPECT_EQ(screens_.selectionInfo[0], text::kSelectionLost);
      EXPECT_EQ(screens_.forgotten, 1);
    }
    EXPECT_GE(screens_.cardStops, 1);
  }
}

// Closing on the client's own initiative must not look like a lost server, so no box, text or
// shutdown may follow.
TEST_F(NetFixture, SelfCloseIsSilent) {
  auto& server = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", server.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(LoginEnabled());
  // In the world a lost connection would show a box and close the client, so this is the state in
  // which a wrongly reported loss would be noticed.
  screens_.bottomBar = true;
  // Connecting has already written texts, so the test compares against this count instead of
  // expecting none.
  const auto infos = screens_.loginInfo.size();
  connection_->SelfClose();
  RunFor(300);
  EXPECT_TRUE(screens_.boxes.empty());
  EXPECT_EQ(screens_.closes, 0);
  EXPECT_EQ(screens_.loginInfo.size(), infos);
  EXPECT_FALSE(connection_->Verified());
}

TEST_F(NetFixture, TransferReconnectsAndRemembersTheCharacter) {
  auto& a = AddServer(GateOptions());
  auto& b = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", a.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(LoginEnabled());
  // Names a character, so the transfer counts as pending until the new server is reached and the
  // name is taken.
  connection_->Transfer({"go", "", "Hero", "127.0.0.1", b.Port()});
  EXPECT_TRUE(connection_->TransferPending());
  ASSERT_TRUE(RunUntil([&] { return b.Connections().size() == 1 && connection_->Verified(); }, 3000));
  EXPECT_EQ(connection_->TakeTransferCharacter(), "Hero");
  // Taking the name also clears it, so a later login cannot select the character again by
  // accident.
  EXPECT_EQ(connection_->TakeTransferCharacter(), "");
  EXPECT_EQ(b.Connections()[0]->firstSequence, 0u);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// A connection in the world that the peer resets ends the client like a closed one.
TEST_F(NetFixture, ResetInTheWorldEndsTheClient) {
  auto& gate = AddServer(GateOptions());
  auto raw = plat::TcpServerSocket::Bind(0);
  ASSERT_TRUE(raw);
  // Accept and SocketRecv block, while the main thread has to keep stepping the event loop for the
  // client to connect at all; hence a thread for the peer.
  std::thread peer([&] {
    const int fd = raw->Accept(5000);
    if (fd < 0) return;
    std::uint8_t buf[256];
    plat::SocketRecv(fd, buf, sizeof buf, 5000);  // the hello arrives and stays unread
    plat::SocketAbort(fd);
  });
  MakeClient(Entry("127.0.0.1", gate.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(LoginEnabled());
  screens_.bottomBar = true;
  connection_->Transfer({"", "", "", "127.0.0.1", raw->Port()});
  // Unlike the transfer to Hero above, this one names no character, so nothing is pending and the
  // reset counts as an ordinary loss.
  EXPECT_FALSE(connection_->TransferPending());
  const bool ended = RunUntil([&] { return screens_.closes > 0; }, 3000);
  // Joins before the ASSERT below, which returns on failure: destroying a std::thread that is
  // still joinable calls std::terminate.
  peer.join();
  ASSERT_TRUE(ended);
  ASSERT_EQ(screens_.boxes.size(), 1u);
  EXPECT_EQ(screens_.boxes[0].second, client::net_text::kConnectionLost);
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

using namespace client;

// Three ports are in play: held refuses, director is the backup and redirects, and gate serves the
// login. The servers start in this order because the director's options need the gate's port.
TEST_F(NetFixture, RedirectKeepsTheBackupWhenThatIsInUse) {
  auto held = plat::TcpServerSocket::Bind(0, false);  // the first address refuses
  ASSERT_TRUE(held);
  auto& gate = AddServer(GateOptions());
  auto options = GateOptions();
  options.redirectHost = "127.0.0.1";  // names the entry's first host: the same machine
  options.redirectPort = gate.Port();
  auto& director = AddServer(options);
  MakeClient(
      Entry("127.0.0.1", held->Port(),
            "BackupHost=localhost\nBackupPort=" + std::to_string(director.Port()) + "\nRoute=direct\n"));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(RunUntil([&] { return connection_->ReconnectTimerRunning(); }, 2000));
  EXPECT_TRUE(connection_->UseBackup());
  EXPECT_EQ(connection_->RedirectHost(), "localhost");
  ASSERT_TRUE(LoginEnabled());
  EXPECT_EQ(connection_->CurrentHost(), "localhost");
  EXPECT_EQ(connection_->CurrentPort(), gate.Port());
}

TEST_F(NetFixture, LosingTheGateDuringTheHandshakeIsAVersionError) {
  auto options = GateOptions();
  options.misbehave.dropAfterPackets = 1;  // gone after the hello
  auto& server = AddServer(options);
  MakeClient(Entry("127.0.0.1", server.Port()));
  connection_->ConnectToEntry(0);
  // 2 s is well below the handshake limit, so the drop itself must end the attempt.
  ASSERT_TRUE(RunUntil([&] { return !connection_->ConnectWanted(); }, 2000));
  EXPECT_TRUE(connection_->HandshakeFailed());
  EXPECT_EQ(screens_.LastLoginInfo(), client::net_text::kVersionError);
}

// Two players on one devserver see each other arrive, walk, speak and leave.
TEST_F(NetFixture, PlayersSeeEachOther) {
  ASSERT_TRUE(store_->CreateAccount("bob", "pw"));
  auto& server = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", server.Port()));
  RecordingScreens bobScreens;
  RecordingDispatcher bob([this] { return clock_.NowMs(); });
  // The second client shares the loop, entry list and clock with the first but has its own screens
  // and dispatcher. Those are declared before it, so they outlive it.
  auto bobConnection = std::make_unique<TLogOnConnection>(
      loop_, *list_, bobScreens, [this] { return Tick(); }, TLogOnSettings::Deployment());
  bob.connection = bobConnection.get();
  bobConnection->SetDispatcher(&bob);

  struct Player {
    TLogOnConnection& c;
    RecordingDispatcher& d;
    const char* account;
    const char* password;
    const char* name;
  } players[] = {{*connection_, dispatcher_, "alice", "secret", "Ann"},
                 {*bobConnection, bob, "bob", "pw", "Bo"}};
  // The players enter one after the other, Ann first. The order of the SM_SHOW messages checked
  // below follows from that.
  for (auto& p : players) {
    p.c.ConnectToEntry(0);
    ASSERT_TRUE(RunUntil([&] { return !p.d.WithCode(SM_MESSAGE).empty(); }, 3000));
    ASSERT_TRUE(p.c.Send(BuildLogin(p.account, p.password, "id")));
    ASSERT_TRUE(RunUntil([&] { return !p.d.WithCode(SM_CHARCARD).empty(); }, 3000));
    const auto places = TSmBirthplaces::Parse(p.d.WithCode(SM_CHARCARD)[0]);
    ASSERT_TRUE(p.c.Send(BuildNewChar(p.name, false, places->names[0])));
    // The first list came with the login and was empty; the second holds the new character.
    ASSERT_TRUE(RunUntil([&] { return p.d.WithCode(SM_CHARLIST).size() == 2; }, 3000));
    ASSERT_TRUE(p.c.Send(BuildSelChar(std::string(p.name) + ":Dev")));
    ASSERT_TRUE(RunUntil([&] { return !p.d.WithCode(SM_NEWMAP).empty(); }, 3000));
  }
  // Ann gets two: her own character at index 0, then Bo when he enters.
  ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(SM_SHOW).size() == 2; }, 3000));
  const auto annId = TSmNewMap::Parse(dispatcher_.WithCode(SM_NEWMAP)[0])->id;
  const auto bo = TSmShow::Parse(dispatcher_.WithCode(SM_SHOW)[1]);
  ASSERT_TRUE(bo);
  EXPECT_EQ(bo->display, "Bo");
  ASSERT_EQ(bob.WithCode(SM_SHOW).size(), 2u);
  EXPECT_EQ(TSmShow::Parse(bob.WithCode(SM_SHOW)[0])->display, "Bo") << "first the own character";
  EXPECT_EQ(TSmShow::Parse(bob.WithCode(SM_SHOW)[1])->display, "Ann") << "then who is there";

  const auto at = TSmShow::Parse(dispatcher_.WithCode(SM_SHOW)[0]);
  ASSERT_TRUE(SendPaced(BuildWalk(2, at->x, at->y)));
  ASSERT_TRUE(SendPaced(BuildSay("hello")));
  // The walk was sent before the speech, so once the speech has reached Bo the move must be there
  // as well; at(0) throws if it is not.
  ASSERT_TRUE(RunUntil([&] { return !bob.WithCode(SM_SAYNEAR).empty(); }, 3000));
  const auto move = TSmMove::Parse(bob.WithCode(SM_MOVE).at(0));
  EXPECT_EQ(move->id, annId);
  // Direction 2 adds 1 to x, which is also how the other tests advance their walks.
  EXPECT_EQ(move->x, at->x + 1);
  EXPECT_EQ(TSmSayNear::Parse(bob.WithCode(SM_SAYNEAR)[0])->text, "Ann: hello");

  bobConnection->SelfClose();
  ASSERT_TRUE(RunUntil([&] { return !dispatcher_.WithCode(SM_HIDE).empty(); }, 3000));
  EXPECT_EQ(TSmHide::Parse(dispatcher_.WithCode(SM_HIDE)[0])->id, bo->id);
  bobConnection.reset();
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// A replacement table with the given (key, replacement) pairs, in the table file's layout.
Bytes ReplacementTable(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Layout: eight zero bytes, the number of pairs, then two fixed-size blocks per pair. One pair
  // therefore takes 8 + 4 + 2 * kTextBlock bytes.
  Bytes out(8, 0);
  plat::ByteWriter w(out);
  w.I32(static_cast<std::int32_t>(pairs.size()));
  for (const auto& [key, replacement] : pairs) {
    // The replacement is written before its key, the reverse of the order in the pair.
    for (const std::string* text : {&replacement, &key}) {
      // Zeros fill the block behind the text. A text has to fit in kTextBlock bytes, because the
      // loop below does not check the index.
      Bytes block(client::TAnsStringClass::kTextBlock, 0);
      for (std::size_t i = 0; i < text->size(); ++i)
        block[i] = client::SwapNibbles(static_cast<std::uint8_t>((*text)[i]));
      w.Bytes(block.data(), block.size());
    }
  }
  return out;
}

TEST_F(NetFixture, FixedTextsGoThroughTheReplacementTable) {
  namespace text = client::net_text;
  // The bracket texts are in the table on purpose: the selection screen must show them unreplaced,
  // and without entries for them that check would prove nothing.
  client::AnsStrings().LoadFromBytes(ReplacementTable({{text::kConnectFailed, "cannot connect"},
                                                       {text::kBracketOpen, "<"},
                                                       {text::kServerUnavailable, ">"}}));
  for (const bool relogin : {false, true}) {
    Fresh();
    screens_.relogin = relogin;
    auto held = plat::TcpServerSocket::Bind(0, false);
    ASSERT_TRUE(held);
    MakeClient(Entry("127.0.0.1", held->Port()));
    connection_->ConnectToEntry(0);
    ASSERT_TRUE(RunUntil([&] { return !connection_->ConnectWanted(); }, 500));
    if (relogin) {
      ASSERT_EQ(screens_.selectionInfo.size(), 1u);
      EXPECT_EQ(screens_.selectionInfo[0], std::string(text::kBracketOpen) + "Dev" + text::kServerUnavailable)
          << "the selection screen's texts are shown as they are";
    } else {
      EXPECT_EQ(screens_.LastLoginInfo(), "cannot connect");
    }
  }
  // The table outlives the test, so an empty one is loaded to let other tests see the fixed texts
  // unchanged.
  client::AnsStrings().LoadFromBytes(ReplacementTable({}));
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

using namespace client;

// The client's walk counter lives as long as the login form; each world entry probes it back
// to 0, so walks stay sealed right after a reconnect as well.
TEST_F(NetFixture, EveryWorldEntryRealignsTheWalkCounter) {
  auto& server = AddServer(GateOptions());
  MakeClient(Entry("127.0.0.1", server.Port()));
  for (std::size_t entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    // The waits below look through the recorded messages, so those of the first entry would
    // satisfy them at once in the second.
    dispatcher_.messages.clear();
    connection_->ConnectToEntry(0);
    ASSERT_TRUE(LoginEnabled());
    ASSERT_TRUE(SendPaced(BuildLogin("alice", "secret", "id")));
    ASSERT_TRUE(RunUntil([&] { return !dispatcher_.WithCode(SM_CHARCARD).empty(); }, 3000));
    // The character is created once; the account store keeps it, and the second entry selects the
    // same one.
    if (entry == 0) {
      const auto places = TSmBirthplaces::Parse(dispatcher_.WithCode(SM_CHARCARD)[0]);
      ASSERT_TRUE(connection_->Send(BuildNewChar("Hero", false, places->names[0])));
      ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(SM_CHARLIST).size() == 2; }, 3000));
    }
    ASSERT_TRUE(SendPaced(BuildSelChar("Hero:Dev")));
    ASSERT_TRUE(RunUntil([&] { return !dispatcher_.WithCode(SM_NEWMAP).empty(); }, 3000));
    const auto map = TSmNewMap::Parse(dispatcher_.WithCode(SM_NEWMAP)[0]);
    // Sends four walks built from map->x to map->x + 3. If the counter had not gone back to 0 on
    // the second entry, the server would count them as bad.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(SendPaced(BuildWalk(2, map->x + i, map->y)));
    ASSERT_TRUE(RunUntil([&] { return dispatcher_.WithCode(SM_MOVE).size() == 4; }, 3000))
        << "good walks " << server.Connections()[entry]->walksGood;
    // Each pass opens one connection, so the loop index is also the index of its record on the
    // server.
    EXPECT_EQ(server.Connections()[entry]->walksBad, 0);
  }
}

}  // namespace
}  // namespace nettest
