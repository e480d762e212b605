// One devserver and bare callers on one event loop with a hand-driven clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "tests/e2e/devserver/RawClient.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace devtest {

// A gate named "Dev" with the build's development key.
inline tools::devserver::TDevOptions GateOptions() {
  tools::devserver::TDevOptions o;
  o.name = "Dev";
  std::ifstream key(deploy_tools::GatePrivateKeyFile, std::ios::binary);
  // Read as raw bytes into the string. A file that can't be opened leaves the key empty without an
  // error here.
  o.gateKeyPem.assign(std::istreambuf_iterator<char>(key), {});
  o.gateLabel = deploy::GateSignatureLabel;
  return o;
}

// Runs server and callers in one thread, so nothing moves unless a test runs the loop through
// RunFor or RunUntil.
class DevServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* out = std::getenv("EON_TEST_OUTPUT");
    logFolder_ =
        (std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string()) / "Log").string();
    store_ = std::make_unique<tools::devserver::TDevStore>(":memory:", 1000);
    // A fatal failure here keeps the test body from running without its account.
    ASSERT_TRUE(store_->CreateAccount("alice", "secret"));
  }
  void TearDown() override {
    clients_.clear();
    // Reset by hand because log_ is declared after server_ and would otherwise be destroyed first,
    // while the server's log callback still refers to it.
    server_.reset();
  }

  static tools::devserver::TDevOptions Options() { return GateOptions(); }
  tools::devserver::TDevServer& Start(tools::devserver::TDevOptions o) {
    server_ = std::make_unique<tools::devserver::TDevServer>(
        loop_, *store_, std::move(o), [this](const std::string& l) { log_.push_back(l); });
    EXPECT_TRUE(server_->Start()) << server_->LastError();
    return *server_;
  }
  // Needs a started server for its port. Callers are held by pointer, so a returned reference
  // stays valid as the list grows.
  RawClient& Connect() {
    clients_.push_back(std::make_unique<RawClient>(loop_, server_->Port(), logFolder_));
    return *clients_.back();
  }
  // A caller that is past the gate (its answer arrived) or was closed on the way.
  RawClient& ConnectAndGreet() {
    RawClient& c = Connect();
    c.Greet();
    // Being closed also ends the wait, so tests must check which of the two happened.
    EXPECT_TRUE(RunUntil([&] { return c.GateAnswer() || c.closed; }, 2000));
    return c;
  }

  // Advances the clock in 10 ms steps, letting the loop (and loopback traffic) run in between.
  void RunFor(std::uint64_t ms) {
    // Rounds up to whole steps: 15 ms advances the clock by 20. The three rounds per step let a
    // request and its answer both get through.
    for (std::uint64_t t = 0; t < ms; t += 10) {
      clock_.Advance(10);
      for (int i = 0; i < 3; ++i) {
        loop_.RunOnce(1);
        for (auto& c : clients_) c->Pump();
      }
    }
  }
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs = 10000) {
    // Tested before the clock moves, so a condition that already holds costs no time. The limit is
    // in clock time, not real time.
    for (std::uint64_t t = 0; t < maxMs; t += 10) {
      if (done()) return true;
      RunFor(10);
    }
    return done();
  }
  int LogLines(const std::string& part) const {
    int n = 0;
    for (const auto& l : log_) n += l.find(part) != std::string::npos;
    return n;
  }

  // Declared before the loop, which keeps a pointer to it.
  plat::ManualClock clock_{1'000'000};
  plat::EventLoop loop_{&clock_};
  std::string logFolder_;
  std::unique_ptr<tools::devserver::TDevStore> store_;
  std::unique_ptr<tools::devserver::TDevServer> server_;
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<RawClient>> clients_;
};

}  // namespace devtest
