// eon-devserver: a local game server on our own framing. It proves itself as a gate (or
// redirects like a non-gate entry), runs the login and character selection against its
// SQLite store, and puts the selected character on the map. Switches make it misbehave in
// the ways the client must survive.
#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/TcpClient.h"
#include "tools/devserver/DevHashPool.h"
#include "tools/devserver/DevLimits.h"
#include "tools/devserver/DevLogLimiter.h"
#include "tools/devserver/DevLoginGuard.h"
#include "tools/devserver/DevRealm.h"
#include "tools/devserver/DevStore.h"
#include "tools/devserver/DevWeather.h"
#include "tools/devserver/DevWorld.h"

namespace tools::devserver {

struct TDevMisbehaviour {
  bool silentGate = false;      // never answer the challenge
  bool wrongSignature = false;  // answer with a signature that does not verify
  std::string signForName;      // sign for this server name instead of our own
  bool replayAnswer = false;    // answer every connection after the first with the first answer
  bool noLoginEnable = false;   // verify, then never enable the login screen
  int dropAfterPackets = 0;     // close a connection after receiving this many packets (0: never)
  int floodCount = 0;           // after enabling the login screen, send this many numbered messages
};

struct TDevOptions {
  std::string name;  // the server name proven in the gate answer
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = 0;  // 0: a free port
  std::string gateKeyPem;  // the gate private key (PEM text)
  std::string gateLabel;   // the signature label
  // Non-gate entry: redirect the first `redirectLimit` connections (-1: all) there.
  std::string redirectHost;
  std::uint16_t redirectPort = 0;
  int redirectLimit = -1;
  TDevWorld world = TDevWorld::Defaults();
  // Where the map file is looked up; mapBytes, when given, is the map itself.
  std::string dataDir;
  std::vector<std::uint8_t> mapBytes;
  TDevRealmOptions realm;
  bool announceCards = false;  // tell the selection screen after each list that cards can be asked for
  TDevWeatherOptions weather;
  TDevMisbehaviour misbehave;
  TDevLimits limits;
};

// What one connection did, for tests and the log.
struct TDevConnectionRecord {
  std::uint32_t firstSequence = 0xffffffffu;
  std::vector<std::uint8_t> codes;  // the first message codes received (limits.keptCodes), in order
  std::vector<std::uint8_t> codesBeforeAnswer;  // as many at most, of those before the gate answer
  std::uint64_t messages = 0;                   // all messages received
  bool answered = false;
  int walksGood = 0;
  int walksBad = 0;      // the seal did not match
  int walksRefused = 0;  // sealed, but too fast, blocked, occupied or not from its cell
  int malformed = 0;     // world requests that did not read as their layout, or named no slot
  int ignored = 0;       // world requests read, but for windows or keys this world does not have
  bool closed = false;
};

class TDevSession;

class TDevServer {
 public:
  using LogFn = std::function<void(const std::string&)>;

  // The store and the loop are not owned.
  TDevServer(plat::EventLoop& loop, TDevStore& store, TDevOptions options, LogFn log);
  ~TDevServer();
  TDevServer(const TDevServer&) = delete;
  TDevServer& operator=(const TDevServer&) = delete;

  // False with a reason in LastError.
  bool Start();
  std::uint16_t Port() const;
  const std::string& LastError() const { return lastError_; }

  // Records of the latest connections (limits.keptConnections), in accept order.
  const std::deque<std::shared_ptr<TDevConnectionRecord>>& Connections() const { return records_; }
  int OpenConnections() const { return static_cast<int>(sessions_.size()); }
  // Connections accepted and kept, and those closed at once for being over a limit.
  std::uint64_t AcceptedConnections() const { return accepted_; }
  std::uint64_t RefusedConnections() const { return refused_; }
  // Password checks started on the workers.
  std::uint64_t PasswordChecks() const { return hashPool_ ? hashPool_->Started() : 0; }

  // For the sessions.
  const TDevOptions& Options() const { return options_; }
  // Where redirected connections go from now on (a server can name its own port only once it listens).
  void RedirectTo(std::string host, std::uint16_t port) {
    options_.redirectHost = std::move(host);
    options_.redirectPort = port;
  }
  TDevStore& Store() { return store_; }
  plat::EventLoop& Loop() { return loop_; }
  TDevHashPool& HashPool() { return *hashPool_; }
  TDevLoginGuard& LoginGuard() { return guard_; }
  TDevWeather& Weather() { return weather_; }
  void Log(const std::string& line) const;
  // A line about one connection or attempt: these are capped per time window.
  void LogAttempt(const std::string& line);
  // The answer kept for replaying.
  std::vector<std::uint8_t>& ReplayAnswer() { return replay_; }
  std::uint32_t NextCharacterId() { return nextId_++; }
  void SessionEnded(TDevSession* session);
  // The shared world (made at Start).
  TDevRealm& Realm() { return *realm_; }
  // A connection may end while the world is telling everyone something: it leaves after.
  void LeaveWorldLater(std::uint32_t id);

 private:
  void Accept(std::unique_ptr<plat::TcpClient> socket);
  bool OverLimit(const std::string& address);
  void Sweep();
  void Forget(TDevSession* session);

  plat::EventLoop& loop_;
  TDevStore& store_;
  TDevOptions options_;
  LogFn log_;
  std::unique_ptr<plat::TcpListener> listener_;
  std::string lastError_;
  std::map<TDevSession*, std::unique_ptr<TDevSession>> sessions_;
  std::deque<std::shared_ptr<TDevConnectionRecord>> records_;
  std::map<std::string, int> openPerAddress_;
  TDevLoginGuard guard_{options_.limits};
  TDevLogLimiter attemptLog_{options_.limits.attemptLinesPerWindow, options_.limits.attemptLineWindowMs};
  std::uint64_t accepted_ = 0;
  std::uint64_t refused_ = 0;
  plat::EventLoop::TimerId sweepTimer_ = 0;
  std::vector<std::uint8_t> replay_;
  int redirected_ = 0;
  std::uint32_t nextId_ = 1000;
  TDevWeather weather_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<TDevHashPool> hashPool_;  // made at Start
  std::unique_ptr<TDevRealm> realm_;        // made at Start
};

}  // namespace tools::devserver
