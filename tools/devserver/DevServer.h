// eon-devserver: a local game server on our own framing. It proves itself as a gate (or
// redirects like a non-gate entry), runs the login and character selection against its
// SQLite store, and puts the selected character on the map. Switches make it misbehave in
// the ways the client must survive.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/TcpClient.h"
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
  bool announceCards = false;  // tell the selection screen after each list that cards can be asked for
  TDevWeatherOptions weather;
  TDevMisbehaviour misbehave;
};

// What one connection did, for tests and the log.
struct TDevConnectionRecord {
  std::uint32_t firstSequence = 0xffffffffu;
  std::vector<std::uint8_t> codes;  // every message code received, in order
  std::vector<std::uint8_t> codesBeforeAnswer;
  bool answered = false;
  int walksGood = 0;
  int walksBad = 0;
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

  // Records of all connections so far, in accept order.
  const std::vector<std::shared_ptr<TDevConnectionRecord>>& Connections() const { return records_; }
  int OpenConnections() const { return static_cast<int>(sessions_.size()); }

  // For the sessions.
  const TDevOptions& Options() const { return options_; }
  // Where redirected connections go from now on (a server can name its own port only once it listens).
  void RedirectTo(std::string host, std::uint16_t port) {
    options_.redirectHost = std::move(host);
    options_.redirectPort = port;
  }
  TDevStore& Store() { return store_; }
  plat::EventLoop& Loop() { return loop_; }
  TDevWeather& Weather() { return weather_; }
  void Log(const std::string& line) const;
  // The answer kept for replaying.
  std::vector<std::uint8_t>& ReplayAnswer() { return replay_; }
  std::uint32_t NextCharacterId() { return nextId_++; }
  void SessionEnded(TDevSession* session);
  // The characters on the map: a newcomer sees everyone and everyone sees the newcomer.
  void EnterWorld(TDevSession* session);
  void LeaveWorld(TDevSession* session);
  void Broadcast(const std::vector<std::uint8_t>& message, const TDevSession* except = nullptr);

 private:
  void Accept(std::unique_ptr<plat::TcpClient> socket);

  plat::EventLoop& loop_;
  TDevStore& store_;
  TDevOptions options_;
  LogFn log_;
  std::unique_ptr<plat::TcpListener> listener_;
  std::string lastError_;
  std::map<TDevSession*, std::unique_ptr<TDevSession>> sessions_;
  std::vector<TDevSession*> world_;
  std::vector<std::shared_ptr<TDevConnectionRecord>> records_;
  std::vector<std::uint8_t> replay_;
  int redirected_ = 0;
  std::uint32_t nextId_ = 1000;
  TDevWeather weather_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tools::devserver
