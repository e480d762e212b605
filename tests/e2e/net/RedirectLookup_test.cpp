// Host names, a hostile server's redirect target among them, are looked up while the loop
// keeps running; an answer that does not come within an attempt's time is a failed attempt.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/net/uNetTexts.h"
#include "tests/e2e/net/NetFixture.h"

namespace nettest {
namespace {

using namespace client;
namespace text = client::net_text;

// Names resolve to 127.0.0.1, but only once the test lets the look-up finish.
struct HeldNames {
  // The look-up's thread and the test's thread meet here: open, asked, thread and left are each
  // written with this mutex held.
  std::mutex mutex;
  // Serves two different waits, the look-up's for open and WaitLeft's for left, so both sides wake
  // it with notify_all.
  std::condition_variable cv;
  // Never set back to false: once open, later look-ups on the same object pass straight through.
  bool open = false;
  std::vector<std::string> asked;
  std::thread::id thread;
  // Counts look-ups that got past the gate. It rises just before the answer is returned, so the
  // client may not have the answer yet.
  int left = 0;

  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    cv.notify_all();
  }
  // Returns a copy made under the lock, so the caller can read it while another look-up appends.
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> lock(mutex);
    return asked;
  }
  // Blocks the calling thread without running the loop and has no time limit, so Open must have
  // been called first.
  void WaitLeft(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return left >= n; });
  }
};

class RedirectLookup : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    held_ = std::make_shared<HeldNames>();
    // The lambda holds its own shared_ptr, so the state outlives the fixture's pointer if a
    // look-up is still running.
    lookup_ = [held = held_](const std::string& host, std::size_t) {
      std::unique_lock<std::mutex> lock(held->mutex);
      held->asked.push_back(host);
      held->thread = std::this_thread::get_id();
      // Waiting releases the mutex, which lets the test call Asked and Open while the look-up is
      // held.
      held->cv.wait(lock, [&] { return held->open; });
      ++held->left;
      held->cv.notify_all();
      // An empty list is the answer for a name that does not exist.
      return host == "unknown.example" ? std::vector<std::string>{} : std::vector<std::string>{"127.0.0.1"};
    };
  }
  void TearDown() override {
    held_->Open();  // no worker stays blocked past the test
    NetFixture::TearDown();
  }
  bool Asked(std::size_t n) {
    return RunUntil([&] { return held_->Asked().size() >= n; }, 2000);
  }

  std::shared_ptr<HeldNames> held_;
};

TEST_F(RedirectLookup, RedirectHostIsLookedUpWhileTheLoopRuns) {
  auto options = GateOptions();
  options.redirectHost = "far.example";
  options.redirectLimit = 1;
  auto& server = AddServer(options);
  server.RedirectTo("far.example", server.Port());
  MakeClient(Entry("127.0.0.1", server.Port(), "Route=direct\n"));
  int ticks = 0;
  loop_.AddTimer(10, [&] { ++ticks; });
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(Asked(1));
  // The entry's numeric address did not go through the look-up before the redirect's name did.
  EXPECT_EQ(held_->Asked()[0], "far.example");
  EXPECT_NE(held_->thread, std::this_thread::get_id());

  // A 10 ms timer fires about 100 times in 1000 ms; 99 allows for one firing falling just outside
  // the window.
  const int before = ticks;
  RunFor(1000);
  EXPECT_GE(ticks - before, 99) << "timers fire while the name is looked up";
  EXPECT_TRUE(connection_->PumpRunning());
  EXPECT_FALSE(connection_->ReconnectTimerRunning()) << "the redirect waits for the answer";

  held_->Open();
  ASSERT_TRUE(RunUntil([&] { return connection_->ReconnectTimerRunning(); }, 1000));
  // The name's address is the entry's: the client keeps the address it uses.
  EXPECT_EQ(connection_->RedirectHost(), "127.0.0.1");
  ASSERT_TRUE(LoginEnabled());
  EXPECT_EQ(connection_->CurrentHost(), "127.0.0.1");
  // The redirect leads back to the same server, so it counts both the first connection and the one
  // made after the redirect.
  EXPECT_EQ(server.Connections().size(), 2u);
}

TEST_F(RedirectLookup, LookUpsPastTheConnectTimeOutAreFailedAttempts) {
  struct Case {
    const char* name;
    bool redirect;  // else the entry's own host is the name
  } cases[] = {{"a redirect host that never answers", true}, {"an entry host that never answers", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    auto options = GateOptions();
    options.redirectHost = "far.example";
    options.redirectLimit = 1;
    auto& server = AddServer(options);
    server.RedirectTo("far.example", server.Port());
    MakeClient(c.redirect ? Entry("127.0.0.1", server.Port(), "Route=direct\n")
                          : Entry("gate.example", server.Port()));
    connection_->ConnectToEntry(0);
    ASSERT_TRUE(Asked(1));
    // The attempt must still be wanted after 7500 ms and given up 600 ms later, which puts the
    // time-out between 7500 and about 8100 ms after the look-up was seen.
    RunFor(7500);
    EXPECT_TRUE(connection_->ConnectWanted());
    EXPECT_TRUE(screens_.loginInfo.empty() || screens_.LastLoginInfo() == text::kConnected);
    RunFor(600);
    EXPECT_FALSE(connection_->ConnectWanted());
    EXPECT_EQ(screens_.LastLoginInfo(), text::kConnectFailed);
    EXPECT_TRUE(connection_->FailureNoticeArmed());

    // The late answer changes nothing.
    const std::size_t connections = server.Connections().size();
    held_->Open();
    // Without this wait the loop could run its 1000 ms before the look-up had even woken, and the
    // checks below would prove nothing.
    held_->WaitLeft(1);
    RunFor(1000);
    EXPECT_FALSE(connection_->ReconnectTimerRunning());
    EXPECT_FALSE(connection_->SocketOpen());
    EXPECT_EQ(server.Connections().size(), connections);
  }
}

TEST_F(RedirectLookup, UnknownEntryHostFailsAtOnce) {
  auto& server = AddServer(GateOptions());
  // Opened before connecting, so the empty answer comes without delay. The 500 ms limit is far
  // below the connect time-out, so the failure must come from the answer itself.
  held_->Open();
  MakeClient(Entry("unknown.example", server.Port()));
  connection_->ConnectToEntry(0);
  ASSERT_TRUE(RunUntil([&] { return !connection_->ConnectWanted(); }, 500));
  EXPECT_EQ(screens_.LastLoginInfo(), text::kConnectFailed);
  EXPECT_TRUE(server.Connections().empty());
}

}  // namespace
}  // namespace nettest
