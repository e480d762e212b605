// A billing test server: speaks the keep-alive text exchange with one client at a time on
// 127.0.0.1, records what it receives, and misbehaves on request.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/TcpServerSocket.h"
#include "portalauth/BillingMessage.h"

namespace tools::billing {

class BillingServer {
 public:
  enum class Mode {
    kAnswer,          // every "@IsConnect" of the client is answered with an "@IsConnect" of ours
    kSilent,          // nothing is ever sent
    kOtherText,       // every "@IsConnect" is answered with OtherText()
    kCloseOnConnect,  // a new connection is closed at once
    kFloodUnread,     // "@IsConnect" sent without pause and nothing ever read, until the client gives up
  };

  // Null when the port cannot be bound (0 picks a free one).
  static std::unique_ptr<BillingServer> Start(std::uint16_t port = 0);
  ~BillingServer();
  BillingServer(const BillingServer&) = delete;
  BillingServer& operator=(const BillingServer&) = delete;

  std::uint16_t Port() const { return port_; }
  void SetMode(Mode mode);
  void SetOtherText(std::string text);
  // The first `count` bytes of each connection are a connect packet, kept apart and not read
  // as messages; `reply` is sent once they are all in.
  void ExpectConnectPacket(std::size_t count, std::vector<std::uint8_t> reply = {});
  // Stops listening: connections after the return are refused.
  void Refuse();

  bool SendText(std::string_view text);
  bool SendRaw(std::span<const std::uint8_t> bytes);
  void CloseConnection();

  int Connections() const;
  // Bytes sent by the flood so far.
  std::uint64_t Flooded() const;
  std::vector<std::uint8_t> ConnectPacket() const;  // of the latest connection
  std::vector<portalauth::TextMessage> Messages() const;
  std::vector<std::string> Texts() const;
  // Waits (real time) until `done` holds under the server's lock; false after the time-out.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs) const;
  bool WaitForTexts(std::size_t count, int timeoutMs) const;

 private:
  explicit BillingServer(std::unique_ptr<plat::TcpServerSocket> listener);
  void Run();
  void Serve(int fd);
  void OnBytes(int fd, std::span<const std::uint8_t> bytes);
  void Flood(int fd);

  std::unique_ptr<plat::TcpServerSocket> listener_;
  std::uint16_t port_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Mode mode_ = Mode::kAnswer;
  std::string otherText_ = "@YesConnect";
  std::size_t packetSize_ = 0;
  std::vector<std::uint8_t> packetReply_;
  std::vector<std::uint8_t> packet_;
  portalauth::TTextMessageReader reader_;
  std::vector<portalauth::TextMessage> messages_;
  int connections_ = 0;
  std::uint64_t flooded_ = 0;
  int current_ = -1;
  bool stop_ = false;
  bool refuse_ = false;
  bool listening_ = true;
  bool closeRequested_ = false;
  std::thread thread_;
};

}  // namespace tools::billing
