// A bare caller of the devserver: our framing both ways and nothing of the client's pacing, so
// a test can send what a hostile caller would, as fast as the socket takes it.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/uGateHandshake.h"
#include "client/net/uMessages.h"
#include "client/net/uPackets.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "platform/ByteIo.h"
#include "platform/EventLoop.h"
#include "platform/TcpClient.h"
#include "tools/devserver/DevTexts.h"

namespace devtest {

using Bytes = std::vector<std::uint8_t>;

// Carries messages between a test and the server on the event loop's callbacks. Outgoing ones wait
// in backlog_ until Pump moves them through sender_ to the socket; incoming bytes pass through
// receiver_ and end up in received, which the query methods search. The callbacks hold this, so
// the object must stay at one address, and the loop must outlive it.
class RawClient {
 public:
  RawClient(plat::EventLoop& loop, std::uint16_t port, const std::string& logFolder)
      : loop_(loop),
        socket_(loop),
        packetSocket_(socket_),
        sender_("RawSender", 65535),
        receiver_("RawReceiver", 65535) {
    sender_.SetLogFolder(logFolder);
    receiver_.SetLogFolder(logFolder);
    sender_.SetSocket(&packetSocket_);
    // Messages may be queued before the connection stands; this sends them.
    socket_.OnConnect = [this] {
      connected = true;
      sender_.SetWritable(true);
      Pump();
    };
    socket_.OnWrite = [this] {
      sender_.SetWritable(true);
      Pump();
    };
    socket_.OnRead = [this](std::span<const std::uint8_t> data) { OnRead(data); };
    socket_.OnClose = [this] { closed = true; };
    // An error counts as a close, so tests watch one flag. Nothing resets it, and there is no
    // reconnect.
    socket_.OnError = [this](const plat::TcpErrorInfo&) { closed = true; };
    socket_.Connect("127.0.0.1", port, plat::TcpLookup::AddressOnly);
  }

  // Hello and a fresh challenge, as the client opens every connection.
  void Greet() {
    Send(client::BuildHello());
    // Kept in the member so that a test can verify the gate answer against it; a second Greet
    // overwrites it.
    client::MakeGateChallenge(challenge);
    Send(Bytes(challenge.begin(), challenge.end()));
  }
  void Send(const Bytes& message) {
    Bytes payload;
    plat::ByteWriter w(payload);
    // The length counts the message alone: {100, 0} becomes a payload of four bytes with length 2.
    // It must fit in 16 bits.
    w.U16(static_cast<std::uint16_t>(message.size()));
    w.Bytes(message.data(), message.size());
    backlog_.push_back(std::move(payload));
    Pump();
  }
  // A payload as a send gate made it (u16 length, then the message).
  void SendPayload(std::span<const std::uint8_t> payload) {
    // Shares the queue with Send, so both kinds leave in the order they were given.
    backlog_.emplace_back(payload.begin(), payload.end());
    Pump();
  }
  void Login(const std::string& account, const std::string& password) {
    Send(client::BuildLogin(account, password, "0123456789ABCDEF"));
  }
  // Hands queued messages to the sender as far as its ring takes them, and the ring to the socket.
  void Pump() {
    if (!connected || closed) return;
    // A packet the sender does not take stays at the front and keeps its sequence number for the
    // next Pump, so order holds.
    while (!backlog_.empty() && sender_.PutPacket(sequence_, 0, static_cast<int>(backlog_.front().size()),
                                                  backlog_.front().data(), 0)) {
      backlog_.pop_front();
      sequence_ = (sequence_ + 1) % 10000;
    }
    // Eight rounds at most per call; what is left waits for the next Send or OnWrite.
    for (int i = 0; i < 8 && sender_.Writable() && sender_.Queued() > 0; ++i) sender_.Update();
  }

  std::optional<Bytes> GateAnswer() const {
    for (const auto& m : received) {
      if (m[0] == client::kGateCode) return m;
    }
    return std::nullopt;
  }
  // Arrival times on the loop's clock, oldest first, so tests can measure the wait between
  // refusals.
  std::vector<std::uint64_t> LoginRefusals() const {
    std::vector<std::uint64_t> at;
    for (std::size_t i = 0; i < received.size(); ++i) {
      const auto m = client::TSmMessage::Parse(received[i]);
      if (m && m->kind == 1 && m->text == tools::devserver::text::kLoginFailed) at.push_back(receivedAt[i]);
    }
    return at;
  }
  bool LoggedIn() const {
    for (const auto& m : received) {
      if (m[0] == client::SM_CHARLIST) return true;
    }
    return false;
  }
  // Counts only what the sender has not taken, not what lies in its ring.
  std::size_t Unsent() const { return backlog_.size(); }

  std::function<void(const Bytes&)> onMessage;
  client::TGateChallenge challenge{};
  std::vector<Bytes> received;
  // Runs parallel to received: entry i is the arrival time of message i.
  std::vector<std::uint64_t> receivedAt;
  bool connected = false;
  bool closed = false;

 private:
  void OnRead(std::span<const std::uint8_t> data) {
    receiver_.PutData(data.data(), static_cast<int>(data.size()));
    receiver_.Update();
    std::array<std::uint8_t, client::kMaxPlainPacket> packet;
    int length = 0;
    // One read may complete several packets or none, so this takes out all that are ready.
    while (receiver_.GetPacket(packet, length)) {
      // A shorter packet would make the size below negative and, once cast, huge.
      if (length < client::kPlainHeaderSize) continue;
      const auto m = client::MessageOfPayload(
          std::span<const std::uint8_t>(packet.data() + client::kPlainHeaderSize,
                                        static_cast<std::size_t>(length - client::kPlainHeaderSize)));
      // Searches read m[0] unchecked, so no empty message may be stored.
      if (m.empty()) continue;
      received.emplace_back(m.begin(), m.end());
      receivedAt.push_back(loop_.NowMs());
      if (onMessage) onMessage(received.back());
    }
  }

  plat::EventLoop& loop_;
  plat::TcpClient socket_;
  // Declared after socket_ and before sender_, which holds a pointer to it, so the sender is
  // destroyed first.
  client::TTcpPacketSocket packetSocket_;
  client::TPacketSender sender_;
  client::TPacketReceiver receiver_;
  std::deque<Bytes> backlog_;
  std::uint32_t sequence_ = 0;
};

}  // namespace devtest
