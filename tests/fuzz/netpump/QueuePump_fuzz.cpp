// The queue pump's packet handling on arbitrary traffic. The input is a script of chunks:
// framed payloads (as a server's sender would produce them) and raw bytes between them.
// Whatever arrives, nothing crashes and no payload reaches the dispatcher unless its length
// word matches what arrived and it is of a size the pump allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/net/uMessages.h"
#include "client/net/uPackets.h"
#include "client/net/uQueuePump.h"
#include "client/net/uServerMessages.h"

namespace {

class Capture : public client::TPacketSocket {
 public:
  int SendBuf(std::span<const std::uint8_t> data) override {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return static_cast<int>(data.size());
  }
  std::vector<std::uint8_t> bytes;
};

class Target : public client::TPumpTarget {
 public:
  int Phase() const override { return phase; }
  bool Verified() const override { return verified; }
  bool SocketOpen() const override { return open; }
  bool AcceptGateAnswer(std::span<const std::uint8_t> m) override {
    if (phase != 2 || m.size() != 66) std::abort();
    verified = m[2] & 1;
    return verified;
  }
  void HandshakeFailure() override { open = false; }
  bool Dispatch(std::span<const std::uint8_t> payload) override {
    const auto m = client::MessageOfPayload(payload);
    if (m.empty() || payload.size() >= 4096) std::abort();
    if (!verified && !(phase == 1 && m[0] == client::SM_REDIRECT && m.size() >= 24)) std::abort();
    // The login-phase parsers on whatever passed.
    client::TSmWindow::Parse(m);
    client::TSmMessage::Parse(m);
    client::TSmCharList::Parse(m);
    client::TSmClose::Parse(m);
    client::TSmRedirect::Parse(m);
    client::TSmTransfer::Parse(m);
    client::TSmVersion::Parse(m);
    client::TSmBirthplaces::Parse(m);
    client::TSmNewMap::Parse(m);
    client::TSmShow::Parse(m);
    client::TSmHide::Parse(m);
    client::TSmMove::Parse(m);
    client::TSmSay::Parse(m);
    client::TSmSayNear::Parse(m);
    return m[0] != 255;
  }
  int phase = 2;
  bool verified = true;
  bool open = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static client::TPacketReceiver receiver("Fuzz", 65535);
  receiver.Clear();
  Target target;
  target.phase = data[0] % 3;
  target.verified = (data[0] & 4) != 0;
  std::size_t at = 1;
  Capture wire;
  client::TPacketSender sender("Fuzz", 65535);
  sender.SetSocket(&wire);
  sender.SetWritable(true);
  while (at + 3 <= size && target.open) {
    const std::uint8_t op = data[at];
    const std::size_t len = std::min<std::size_t>((data[at + 1] | (data[at + 2] << 8)) % 4200, size - at - 3);
    const std::uint8_t* chunk = data + at + 3;
    at += 3 + len;
    wire.bytes.clear();
    if (op & 1) {
      wire.bytes.assign(chunk, chunk + len);
    } else {
      sender.PutPacket(op, 0, static_cast<int>(len), chunk, 0);
      sender.Update();
    }
    receiver.PutData(wire.bytes.data(), static_cast<int>(wire.bytes.size()));
    receiver.Update();
    if (op & 2) client::PumpPackets(receiver, target);
  }
  while (target.open && receiver.Count() > 0) client::PumpPackets(receiver, target);
  return 0;
}
