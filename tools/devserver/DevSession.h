// One devserver connection: framing both ways and the login-phase protocol.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "client/net/uPackets.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "platform/TcpClient.h"
#include "tools/devserver/DevServer.h"

namespace tools::devserver {

class TDevSession {
 public:
  TDevSession(TDevServer& server, std::unique_ptr<plat::TcpClient> socket,
              std::shared_ptr<TDevConnectionRecord> record, bool redirect);
  ~TDevSession();

  // The character as others see it (valid once in the world).
  const client::TSmShow& Shown() const { return shown_; }
  void Deliver(const std::vector<std::uint8_t>& message) { Send(message); }

  const std::string& Peer() const { return peer_; }
  bool Ended() const { return ended_; }
  bool Answered() const { return record_->answered; }
  std::uint64_t AcceptedMs() const { return acceptedMs_; }
  std::uint64_t LastHeardMs() const { return lastHeardMs_; }
  // Closes a connection that ran out of time.
  void Expire();

 private:
  enum class Stage { Hello, Challenge, Login, Selection, World };

  void OnRead(std::span<const std::uint8_t> data);
  void Handle(std::span<const std::uint8_t> message);
  void HandleChallenge(std::span<const std::uint8_t> message);
  // Logins: checked one at a time on the hash workers, failures waited out and counted.
  void HandleLogin(std::span<const std::uint8_t> message);
  void TryWaitingLogin();
  void ArmLoginTimer();
  std::uint64_t LoginReadyAtMs();
  void StartLogin(client::TCmLogin login);
  void LoginChecked(const std::string& account, bool accepted);
  void EnterSelection(const std::string& account);
  void HandleNewChar(std::span<const std::uint8_t> message);
  void HandleDelChar(std::span<const std::uint8_t> message);
  void HandleSelChar(std::span<const std::uint8_t> message);
  // Requests of a character on the map (DevWorldRequests.h).
  void HandleWorld(std::span<const std::uint8_t> message);
  void SendCharList();
  // Rain or snow now and then while the character is in the world.
  void StartWeather();
  void SendWeather();
  void SendInfo(std::uint16_t kind, const std::string& text);
  void Send(const std::vector<std::uint8_t>& message);
  void End();
  void Record(std::uint8_t code);
  std::string EntryOf(const std::string& character) const;
  std::string CharacterOfEntry(const std::string& entry) const;

  TDevServer& server_;
  std::unique_ptr<plat::TcpClient> socket_;
  client::TTcpPacketSocket packetSocket_;
  client::TPacketSender sender_;
  client::TPacketReceiver receiver_;
  std::shared_ptr<TDevConnectionRecord> record_;
  Stage stage_ = Stage::Hello;
  std::string peer_;
  std::string account_;
  std::string character_;
  client::TSmShow shown_;
  std::uint32_t sequence_ = 0;
  int packets_ = 0;
  bool ended_ = false;
  std::uint64_t acceptedMs_ = 0;
  std::uint64_t lastHeardMs_ = 0;

  bool checking_ = false;                    // a password is on the workers
  std::optional<client::TCmLogin> waiting_;  // the latest login sent meanwhile
  std::uint64_t nextLoginMs_ = 0;            // this connection's own wait after a failure
  int loginFailures_ = 0;
  int loginsAhead_ = 0;
  plat::EventLoop::TimerId loginTimer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  plat::EventLoop::TimerId weatherTimer_ = 0;
};

}  // namespace tools::devserver
