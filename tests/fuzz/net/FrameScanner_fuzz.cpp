// Arbitrary bytes go through the receiver in reads of a size the input picks. Every other
// segment is first wrapped as "(" symbols ")" so that frames which decode (with right or
// wrong length words) are common, not only garbage. Every packet that comes out must be a
// well-formed plain packet.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/net/uCrypt.h"
#include "client/net/uPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static client::TPacketReceiver rx("Receiver", 65535);
  rx.Clear();
  rx.SetLogFolder("/nonexistent");  // ring-full log lines go nowhere
  if (size < 3) return 0;
  const std::size_t chunk = 1 + (data[0] | data[1] << 8) % 9000;
  const std::uint8_t wrapMask = data[2];
  std::uint8_t frame[client::EncodedSize(9000) + 2];
  std::uint8_t packet[client::kMaxPlainPacket];
  int segment = 0;
  for (std::size_t at = 3; at < size; at += chunk, ++segment) {
    const std::size_t n = size - at < chunk ? size - at : chunk;
    if (wrapMask >> (segment & 7) & 1) {
      frame[0] = '(';
      const int symbols = client::Encode6(std::span<const std::uint8_t>(data + at, n),
                                          std::span<std::uint8_t>(frame + 1, sizeof frame - 2));
      frame[symbols + 1] = ')';
      rx.PutData(frame, symbols + 2);
    } else {
      rx.PutData(data + at, static_cast<int>(n));
    }
    rx.Update();
    int len = 0;
    while (rx.GetPacket(packet, len)) {
      const int word = packet[0] | packet[1] << 8;
      if (len != word || len < 8 || len > client::kMaxPlainPacket) __builtin_trap();
    }
  }
  return 0;
}
