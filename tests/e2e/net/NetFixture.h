// A client connection and devservers on one event loop with a hand-driven clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/uLogOnConnection.h"
#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "eon/Deploy.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "tests/support/DevServers.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// Stands in for the real forms. Tests set the visibility fields to choose the screen the
// connection believes it is on, and read the other fields to see what it asked for.
class RecordingScreens : public client::TLogOnScreens {
 public:
  void ShowLoginInfo(const std::string& t) override { loginInfo.push_back(t); }
  void SetLoginInputEnabled(bool e) override { inputEnabled = e; }
  void SetLoginButtonsEnabled(bool e) override { buttonsEnabled = e; }
  bool LoginScreenPresented() const override { return presented; }
  bool IntroVisible() const override { return intro; }
  bool SelectionVisible() const override { return selection; }
  bool BottomBarVisible() const override { return bottomBar; }
  bool ReloginUnderWayOrFailed() const override { return relogin; }
  void MarkReloginFailed() override { reloginFailed = true; }
  void ShowSelectionInfo(const std::string& t) override { selectionInfo.push_back(t); }
  void ForgetReloginState() override { ++forgotten; }
  void StopCardRequests() override { ++cardStops; }
  void ShowBox(const std::string& caption, const std::string& text) override {
    boxes.push_back({caption, text});
  }
  void StopFrameTimer() override { frameStopped = true; }
  void CloseMainForm() override { ++closes; }

  std::string LastLoginInfo() const { return loginInfo.empty() ? std::string() : loginInfo.back(); }

  std::vector<std::string> loginInfo, selectionInfo;
  std::vector<std::pair<std::string, std::string>> boxes;
  // buttonsEnabled starts as true, so that a test can see the connection switch the buttons off.
  bool inputEnabled = false, buttonsEnabled = true, presented = false, intro = false, selection = false,
       bottomBar = false, relogin = false, reloginFailed = false, frameStopped = false;
  // Counters rather than flags, so that a test can tell one call from several, as with closing the
  // client just once.
  int forgotten = 0, cardStops = 0, closes = 0;
};

// What the login form will do with the connection's codes; everything is recorded.
class RecordingDispatcher : public client::TLoginPhaseDispatcher {
 public:
  static constexpr std::uint8_t kProbe = 56;
  explicit RecordingDispatcher(std::function<std::uint64_t()> now) : now_(std::move(now)) {}
  // Has to be set before the first message is dispatched, since the reactions below call through
  // it without a null check.
  client::TLogOnConnection* connection = nullptr;
  std::vector<Bytes> messages;
  // Holds the clock reading for a message, pushed together with it; equal readings mean that the
  // messages were handled in the same tick.
  std::vector<std::uint64_t> times;

  bool DispatchLoginPhase(std::span<const std::uint8_t> payload) override {
    const auto m = client::MessageOfPayload(payload);
    EXPECT_FALSE(m.empty());
    // Copies the message, because the payload is just a view, and records it before the reactions
    // below can change the connection.
    messages.emplace_back(m.begin(), m.end());
    times.push_back(now_());
    if (const auto s = client::TSmMessage::Parse(m); s && s->kind == 1) connection->LoginScreenEnabled();
    // Redirect's own result is passed back to the connection; the other messages report true.
    if (const auto r = client::TSmRedirect::Parse(m)) return connection->Redirect(*r);
    if (const auto t = client::TSmTransfer::Parse(m)) connection->Transfer(*t);
    // The main form answers a probe with code 36, which only restarts the walk counter.
    if (m[0] == kProbe) connection->Send(Bytes{client::CM_PROBEANSWER, 0, 0});
    return true;
  }
  std::vector<Bytes> WithCode(std::uint8_t code) const {
    std::vector<Bytes> out;
    for (const auto& m : messages) {
      if (m[0] == code) out.push_back(m);
    }
    return out;
  }

 private:
  std::function<std::uint64_t()> now_;
};

// Owns the clock, loop, servers and client of one test. The usual order is AddServer, MakeClient
// with the server's port, then ConnectToEntry.
class NetFixture : public ::testing::Test {
 protected:
  static constexpr char kName[] = "Dev";

  void SetUp() override {
    temp_ = std::make_unique<eontest::TempDir>();
    dir_ = temp_->Path();
    // The store lives in memory and starts empty, so the account is created anew for each test and
    // after each Fresh().
    store_ = std::make_unique<tools::devserver::TDevStore>(":memory:", 1000);
    ASSERT_TRUE(store_->CreateAccount("alice", "secret"));
  }
  void TearDown() override {
    // The client goes first, so that shutting down the servers is not seen as a lost connection.
    // The servers follow before SetUp replaces the store they were given.
    connection_.reset();
    servers_.clear();
    temp_.reset();
  }

  // Starts over inside one test, for table cases.
  void Fresh() {
    // References returned by AddServer earlier are invalid after this. The clock, the loop and
    // lookup_ carry on unchanged.
    TearDown();
    SetUp();
    screens_ = RecordingScreens();
    dispatcher_.messages.clear();
    dispatcher_.times.clear();
    log_.clear();
  }

  tools::devserver::TDevOptions GateOptions(const std::string& name = kName) {
    return eontest::DevGateOptions(name);
  }
  tools::devserver::TDevServer& AddServer(tools::devserver::TDevOptions o) {
    servers_.push_back(eontest::StartDevServer(loop_, *store_, std::move(o),
                                               [this](const std::string& line) { log_.push_back(line); }));
    // The server is held by pointer, so the reference stays valid when more servers are added and
    // the vector grows.
    return *servers_.back();
  }
  // Writes Line.nvz with one entry named kName and builds the connection over it.
  void MakeClient(const std::string& entryKeys) {
    const auto path = (dir_ / "Line.nvz").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the list reads it. entryKeys lands in the [Server1] section.
    std::ofstream(path) << "[Servers]\nCount=1\n[Server1]\nName=" << kName << "\n" << entryKeys;
    list_ = std::make_unique<client::THostAddressClass>(path);
    ASSERT_EQ(list_->Count(), 1);
    auto settings = client::TLogOnSettings::Deployment();
    settings.logFolder = (dir_ / "Log").string();
    if (lookup_) settings.lookup = lookup_;
    connection_ = std::make_unique<client::TLogOnConnection>(
        loop_, *list_, screens_, [this] { return static_cast<std::uint32_t>(clock_.NowMs() / 10); },
        settings);
    dispatcher_.connection = connection_.get();
    connection_->SetDispatcher(&dispatcher_);
  }
  static std::string Entry(const std::string& host, int port, const std::string& extra = "") {
    return "Host=" + host + "\nPort=" + std::to_string(port) + "\n" + extra;
  }

  // The clock moves in 10 ms steps, letting the loop (and loopback traffic) run in between.
  void RunFor(std::uint64_t ms) { stepper_.RunFor(ms); }
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs = 30000) {
    return stepper_.RunUntil(done, maxMs);
  }
  bool Verified() {
    return RunUntil([&] { return connection_->Verified(); }, 3000);
  }
  bool LoginEnabled() {
    // Looks at all recorded messages and accepts an SM_MESSAGE of any kind. After an earlier
    // connection in the same test it is true at once unless the messages were cleared.
    return RunUntil([&] { return !dispatcher_.WithCode(client::SM_MESSAGE).empty(); }, 3000);
  }
  std::uint32_t Tick() const { return static_cast<std::uint32_t>(clock_.NowMs() / 10); }
  // Sends through the gate after waiting out the pacing of its code.
  bool SendPaced(const Bytes& message) {
    // 260 ms is one clock step more than the 250 ms for which a repeated code is refused.
    RunFor(260);
    return connection_->Send(message);
  }

  // The order of these members matters: the loop and the stepper take the clock, and the
  // connection declared below them is destroyed before the screens, dispatcher and list it uses.
  plat::ManualClock clock_{1'000'000};
  plat::EventLoop loop_{&clock_};
  eontest::LoopStepper stepper_{clock_, loop_};
  std::unique_ptr<eontest::TempDir> temp_;
  std::filesystem::path dir_;
  std::unique_ptr<tools::devserver::TDevStore> store_;
  std::vector<std::unique_ptr<tools::devserver::TDevServer>> servers_;
  std::vector<std::string> log_;
  std::unique_ptr<client::THostAddressClass> list_;
  RecordingScreens screens_;
  RecordingDispatcher dispatcher_{[this] { return clock_.NowMs(); }};
  std::unique_ptr<client::TLogOnConnection> connection_;
  plat::AsyncResolver::Lookup lookup_;  // the system's resolver when empty
};

}  // namespace nettest
