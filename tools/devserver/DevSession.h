// One devserver connection: framing both ways and the login-phase protocol.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/net/uPackets.h"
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

 private:
  enum class Stage { Hello, Challenge, Login, Selection, World };

  void OnRead(std::span<const std::uint8_t> data);
  void Handle(std::span<const std::uint8_t> message);
  void HandleChallenge(std::span<const std::uint8_t> message);
  void HandleLogin(std::span<const std::uint8_t> message);
  void HandleNewChar(std::span<const std::uint8_t> message);
  void HandleDelChar(std::span<const std::uint8_t> message);
  void HandleSelChar(std::span<const std::uint8_t> message);
  void HandleWalk(std::span<const std::uint8_t> message);
  void HandleTurn(std::span<const std::uint8_t> message);
  void HandleSay(std::span<const std::uint8_t> message);
  void SendCharList();
  // Rain or snow now and then while the character is in the world.
  void StartWeather();
  void SendWeather();
  void SendInfo(std::uint16_t kind, const std::string& text);
  void Send(const std::vector<std::uint8_t>& message);
  void End();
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
  std::uint32_t walkCounter_ = 0;
  int packets_ = 0;
  bool ended_ = false;
  plat::EventLoop::TimerId weatherTimer_ = 0;
};

}  // namespace tools::devserver
