// plat::StreamSocket on an EventLoop against loopback server sockets.
#include "platform/StreamSocket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/TcpServerSocket.h"

namespace plat {
namespace {

// Connect, disconnect and error calls go into one ordered list, so a test can compare the whole
// sequence at once. Received bytes are joined separately, because a stream may split one send over
// several reads.
struct Recorder {
  std::vector<std::string> events;
  std::string data;
  // The lambdas hold `this`, so the recorder must stay in place and outlive the socket. The tests
  // declare it before the socket, which makes it the later of the two to be destroyed.
  StreamSocket::Handlers Handlers() {
    return {[this] { events.push_back("connect"); },
            [this](std::span<const std::uint8_t> b) { data.append(b.begin(), b.end()); },
            [this] { events.push_back("disconnect"); },
            [this](int code) { events.push_back("error " + std::to_string(code)); }};
  }
};

// Runs loop passes until `done` holds (at most about two seconds).
template <typename F>
bool RunUntil(EventLoop& loop, F done) {
  // The condition is tested before each pass, so one that already holds runs no pass.
  for (int i = 0; i < 400 && !done(); ++i) loop.RunOnce(5);
  return done();
}

TEST(StreamSocket, ConnectsExchangesAndSeesTheClose) {
  auto server = TcpServerSocket::Bind(0);
  ASSERT_TRUE(server);
  EventLoop loop;
  Recorder r;
  StreamSocket s(loop, r.Handlers());
  s.Connect("127.0.0.1", server->Port(), false);
  EXPECT_TRUE(s.Active());
  // The loop has not run yet, so this succeeds only if Connect itself has begun the handshake,
  // which the kernel then finishes alone.
  const int peer = server->Accept(2000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(RunUntil(loop, [&] { return s.Connected(); }));
  EXPECT_EQ(r.events, std::vector<std::string>{"connect"});
  EXPECT_GE(s.Handle(), 0);
  const std::uint8_t hello[] = {'h', 'i'};
  ASSERT_TRUE(s.Send(hello));
  std::uint8_t buf[8];
  EXPECT_EQ(SocketRecv(peer, buf, sizeof buf, 2000), 2);
  const std::uint8_t back[] = {'o', 'k', '!'};
  ASSERT_TRUE(SocketSendAll(peer, back));
  ASSERT_TRUE(RunUntil(loop, [&] { return r.data == "ok!"; }));
  SocketClose(peer);
  // Data never enters `events`, so a size of two means the connect and one further notification.
  ASSERT_TRUE(RunUntil(loop, [&] { return r.events.size() == 2; }));
  EXPECT_EQ(r.events[1], "disconnect");
  EXPECT_FALSE(s.Active());
  EXPECT_EQ(s.Handle(), -1);
}

TEST(StreamSocket, FailuresArriveAsErrorsOnALaterPass) {
  // This socket holds its port, so nothing else can take it, yet connections to it are expected to
  // be refused.
  auto refusing = TcpServerSocket::Bind(0, false);
  ASSERT_TRUE(refusing);
  struct Case {
    std::string host;
    int port;
    bool resolve;
    int code;
  } cases[] = {
      {"127.0.0.1", refusing->Port(), false, ECONNREFUSED},
      {"localhost", refusing->Port(), false, EINVAL},  // a name where an address is required
      {"127.0.0.1", 0, false, EINVAL},
      {"127.0.0.1", 70000, true, EINVAL},
      {"localhost", refusing->Port(), true, ECONNREFUSED},
  };
  for (const auto& c : cases) {
    EventLoop loop;
    Recorder r;
    StreamSocket s(loop, r.Handlers());
    s.Connect(c.host, c.port, c.resolve);
    EXPECT_TRUE(r.events.empty());  // never from inside Connect
    ASSERT_TRUE(RunUntil(loop, [&] { return !r.events.empty(); })) << c.host;
    // Comparing the whole list also proves that the error came once, with no connect or disconnect
    // beside it.
    EXPECT_EQ(r.events, std::vector<std::string>{"error " + std::to_string(c.code)})
        << c.host << ":" << c.port;
    EXPECT_FALSE(s.Active());
  }
}

TEST(StreamSocket, CloseAndReconnectDropStaleNotifications) {
  auto refusing = TcpServerSocket::Bind(0, false);
  auto server = TcpServerSocket::Bind(0);
  EventLoop loop;
  Recorder r;
  StreamSocket s(loop, r.Handlers());
  s.Connect("127.0.0.1", 0, false);               // its error is pending...
  s.Connect("127.0.0.1", server->Port(), false);  // ...and dropped by the new connection
  ASSERT_TRUE(RunUntil(loop, [&] { return s.Connected(); }));
  s.Close();
  // These passes give the dropped error, or a disconnect caused by our own Close, the chance to
  // show up.
  for (int i = 0; i < 5; ++i) loop.RunOnce(5);
  EXPECT_EQ(r.events, std::vector<std::string>{"connect"});
  EXPECT_FALSE(s.Send(std::vector<std::uint8_t>{1}));
}

}  // namespace
}  // namespace plat
